// The asynchronous stage: finished results of other threads reach the game as
// Other events 60 and up, each with its map published in async_load.
#include "core/ScriptValue.h"
#include "data/AsyncEvents.h"
#include "data/BufferAsync.h"
#include "net/HttpRequests.h"
#include "runner/Step.h"
#include "services/PlatformServices.h"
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

// Performs the event with the map as async_load, then destroys the map
// unless the handler already did; a map the handler made in the reused slot
// stays the handler's.
void FireWithMap(int32_t subType, int32_t map)
{
    const uint64_t serial = Async_MapSerial(map);
    g_AsyncLoad = map;
    if (subType >= 60) Async_FireEvent(subType);
    Async_DestroyMap(map, serial);
    g_AsyncLoad = -1;
}

void Progress(HTTP_REQ_CONTEXT* record)
{
    g_AsyncLoad = -1;
    int32_t map = -1;
    const int32_t subType = Async_ProgressMap(record, &map);
    FireWithMap(subType, map);
}

void Finish(HTTP_REQ_CONTEXT* record)
{
    g_AsyncLoad = -1;
    if (record->result != nullptr)
    {
        int32_t map = -1;
        const int32_t subType = record->result(record, record->userData, &map);
        FireWithMap(subType, map);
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
    Async_DrainInbox();
    Http_PollThreads();

    // Each record is visited once per step: a finished record is unlinked and
    // the walk goes on from its successor instead of from the head again.
    // The successor is read after the record's events, so results they post
    // at the tail are delivered by this same walk.
    HTTP_REQ_CONTEXT* previous = nullptr;
    HTTP_REQ_CONTEXT* record = g_AsyncRequests;
    while (record != nullptr)
    {
        if (record->active)
        {
            if (record->perStep != nullptr) record->perStep(record);
            if (record->status == ASYNC_STATUS_IN_PROGRESS && record->result != nullptr)
            {
                Progress(record);
            }
            else if (record->status == ASYNC_STATUS_FINISHED)
            {
                HTTP_REQ_CONTEXT*& link = previous != nullptr ? previous->next : g_AsyncRequests;
                link = record->next;
                Finish(record);
                record = previous != nullptr ? previous->next : g_AsyncRequests;
                continue;
            }
        }
        previous = record;
        record = record->next;
    }
}
