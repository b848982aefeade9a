// The asynchronous stage: finished results of other threads reach the game as
// Other events 60 and up, each with its map published in async_load.
#include "core/ScriptValue.h"
#include "data/AsyncEvents.h"
#include "data/BufferAsync.h"
#include "data/DsHandles.h"
#include "data/DsMap.h"
#include "net/Network.h"
#include "runner/Step.h"
#include "services/Steam.h"
#include "world/Event.h"
#include "world/EventContext.h"
#include "world/EventLists.h"
#include "world/Instance.h"
#include "world/Object.h"

namespace
{

constexpr int32_t kAsyncNetworking = 68; // performed at once by the network poll

bool Fired(int32_t subType)
{
    return (subType >= 60 && subType <= 64) || subType == 67 || (subType >= 69 && subType <= 75);
}

void DestroyResultMap()
{
    if (CDS_Map* map = DsMap_Get(g_AsyncLoad))
    {
        map->Destroy();
        g_Ds.maps.Destroy(g_AsyncLoad);
    }
    g_AsyncLoad = -1;
}

void FireWithMap(int32_t subType, int32_t map)
{
    g_AsyncLoad = map;
    Async_FireEvent(subType);
    DestroyResultMap();
}

void Progress(HTTP_REQ_CONTEXT* record)
{
    g_AsyncLoad = -1;
    int32_t map = -1;
    int32_t subType = Async_ProgressMap(record, record->userData, &map);
    FireWithMap(subType, map);
}

void Finish(HTTP_REQ_CONTEXT* record)
{
    g_AsyncLoad = -1;
    if (record->result != nullptr)
    {
        int32_t subType = record->result(record, record->userData, &g_AsyncLoad);
        if (subType >= 60) Async_FireEvent(subType);
        DestroyResultMap();
    }
    if (record->cleanup != nullptr) record->cleanup(record);
    delete record;
}

} // namespace

void Async_FireEvent(int32_t subType)
{
    if (!Fired(subType) || subType == kAsyncNetworking) return;
    int64_t walkStamp = g_EventStamp++;
    const EventObjectList& list = EventObjectList_Get(EVENT_OTHER, subType);
    for (int i = 0; i < list.count; ++i)
    {
        CObjectQB* object = Object_FindByIndex(list.objects[i]);
        if (object == nullptr) continue;
        for (CInstance* inst : object->instances)
        {
            if (inst->marked || inst->deactivated || inst->creationStamp > walkStamp) continue;
            PerformEvent(inst, inst, inst->object_index, EVENT_OTHER, subType);
        }
    }
}

void Event_Async()
{
    // Buffer save and load groups do their file work here and post their
    // results, so those results reach the scripts in this same stage.
    BufferAsync_ProcessRequests();
    Vesk_ProcessQueuedCallbacks();
    Http_PollThreads();

    // Each record is visited once per step: a finished record is unlinked and
    // the walk goes on from its successor instead of from the head again.
    HTTP_REQ_CONTEXT* previous = nullptr;
    for (HTTP_REQ_CONTEXT* record = g_AsyncRequests; record != nullptr;)
    {
        HTTP_REQ_CONTEXT* following = record->next;
        if (record->active)
        {
            if (record->perStep != nullptr) record->perStep(record);
            if (record->status == ASYNC_STATUS_IN_PROGRESS && record->result != nullptr)
            {
                Progress(record);
            }
            else if (record->status == ASYNC_STATUS_FINISHED)
            {
                (previous != nullptr ? previous->next : g_AsyncRequests) = following;
                Finish(record);
                record = following;
                continue;
            }
        }
        previous = record;
        record = following;
    }

    // Results queued ready-made (gamepad arrivals and the like).
    std::vector<PostedMapEvent> posted;
    posted.swap(Async_PostedMapEvents());
    for (const PostedMapEvent& event : posted)
        FireWithMap(event.subType, event.map);
}
