/*
 * Keeps the linked list of asynchronous records and turns finished maps into such records. A post
 * from the main thread becomes a record at once, while one from another thread waits in a locked
 * inbox until Async_DrainInbox posts it. Posted records share one result callback, which also
 * serves to recognise them, and one clean-up that destroys the map and buffer they carry. Maps are
 * remembered by handle and serial together, because a handle alone may come to name a later map.
 */
#include "data/AsyncEvents.h"

#include <cstring>
#include <vector>

#include "core/MemoryManager.h"
#include "core/Thread.h"
#include "data/BufferTable.h"
#include "data/DsHandles.h"
#include "data/DsMap.h"

int32_t g_AsyncLoad = -1;
HTTP_REQ_CONTEXT* g_AsyncRequests = nullptr;

namespace
{

// Counts every record constructed or posted; never reset.
int32_t g_requestCounter = 0;

struct AsyncInbox
{
    Mutex mutex{"AsyncInbox"};
    std::vector<AsyncPostedEvent> events;
};
AsyncInbox& Inbox()
{
    // Built on first use, which the language makes safe when several threads arrive together.
    static AsyncInbox inbox;
    return inbox;
}

// The user data of a posted record. The map's serial is taken when the record
// is made, so its clean-up never destroys a later map in the same slot.
struct PostedPayload
{
    AsyncPostedEvent event;
    uint64_t serial;
};

// The poster has already built the map, so its handle is only passed on. Async_PostedEvent
// compares against this function's address to tell posted records from others.
int32_t PostedResult(HTTP_REQ_CONTEXT*, void* userData, int32_t* asyncLoad)
{
    const auto* payload = static_cast<PostedPayload*>(userData);
    *asyncLoad = payload->event.map;
    return payload->event.subType;
}

void PostedCleanup(HTTP_REQ_CONTEXT* record)
{
    auto* payload = static_cast<PostedPayload*>(record->userData);
    Async_DestroyMap(payload->event.map, payload->serial);
    if (payload->event.buffer >= 0) DeleteBuffer(payload->event.buffer);
    delete payload;
    record->userData = nullptr;
}

void Post(const AsyncPostedEvent& event)
{
    auto* payload = new PostedPayload{event, Async_MapSerial(event.map)};
    // The constructor links the record at the tail, so the list holds it from here and posts keep
    // their order.
    auto* record = new HTTP_REQ_CONTEXT(nullptr, 0, PostedResult, PostedCleanup, payload, true);
    record->status = ASYNC_STATUS_FINISHED;
}

// Post changes the list and the plain request counter without a lock, so only the main thread may
// reach it.
void PostFromAnyThread(const AsyncPostedEvent& event)
{
    // Posts from any other thread go through the inbox.
    if (Thread_OnMainThread()) return Post(event);
    AsyncInbox& inbox = Inbox();
    inbox.mutex.Lock();
    inbox.events.push_back(event);
    inbox.mutex.Unlock();
}

std::vector<AsyncPostedEvent> TakeInbox()
{
    std::vector<AsyncPostedEvent> events;
    AsyncInbox& inbox = Inbox();
    inbox.mutex.Lock();
    // Swapping keeps the lock short. An event that arrives afterwards lands in the emptied vector
    // and waits for the next drain.
    events.swap(inbox.events);
    inbox.mutex.Unlock();
    return events;
}

void Link(HTTP_REQ_CONTEXT* record, bool append)
{
    if (!append || g_AsyncRequests == nullptr)
    {
        record->next = g_AsyncRequests;
        g_AsyncRequests = record;
        return;
    }
    HTTP_REQ_CONTEXT* tail = g_AsyncRequests;
    while (tail->next != nullptr)
        tail = tail->next;
    tail->next = record;
}

void Unlink(HTTP_REQ_CONTEXT* record)
{
    // Walking the links instead of the records lets the head be removed like any other record. A
    // record that is not in the list changes nothing.
    for (HTTP_REQ_CONTEXT** link = &g_AsyncRequests; *link != nullptr; link = &(*link)->next)
    {
        if (*link == record)
        {
            *link = record->next;
            return;
        }
    }
}

} // namespace

// The post-increment gives the record the very number Async_NextId answered just before: with the
// counter at 7, the record gets id 7 and the counter becomes 8.
HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT(const char* urlText, int32_t size, AsyncResultCallback resultCallback,
                                   AsyncCleanupCallback cleanupCallback, void* user, bool append)
    : result(resultCallback), cleanup(cleanupCallback), userData(user), id(g_requestCounter++)
{
    if (size > 0)
    {
        data = static_cast<uint8_t*>(
            MemoryManager::Alloc(static_cast<uint32_t>(size), __FILE__, __LINE__, false));
        std::memset(data, 0xFF, static_cast<size_t>(size));
        bufferSize = size;
    }
    if (urlText != nullptr) url = urlText;
    Link(this, append);
}

HTTP_REQ_CONTEXT::~HTTP_REQ_CONTEXT()
{
    MemoryManager::Free(data);
    Async_DestroyMap(responseHeaders, responseHeadersSerial);
}

void HTTP_REQ_CONTEXT::TakeResponseHeaders(int32_t map)
{
    responseHeaders = map;
    responseHeadersSerial = Async_MapSerial(map);
}

int32_t Async_NextId()
{
    return g_requestCounter;
}

int32_t Async_TakeId()
{
    return g_requestCounter++;
}

void Async_PostMapEvent(int32_t map, int32_t subType)
{
    PostFromAnyThread({map, subType, -1});
}

void Async_PostMapEventWithBuffer(int32_t map, int32_t buffer, int32_t subType)
{
    PostFromAnyThread({map, subType, buffer});
}

void Async_DrainInbox()
{
    for (const AsyncPostedEvent& event : TakeInbox())
        Post(event);
}

const AsyncPostedEvent* Async_PostedEvent(const HTTP_REQ_CONTEXT* record)
{
    if (record->result != PostedResult) return nullptr;
    return &static_cast<const PostedPayload*>(record->userData)->event;
}

void Async_RemoveRequest(HTTP_REQ_CONTEXT* record)
{
    Unlink(record);
    delete record;
}

void Async_ClearRequests()
{
    TakeInbox();
    // The head is read anew on each turn, so a record that a clean-up links is cleared as well.
    while (HTTP_REQ_CONTEXT* record = g_AsyncRequests)
    {
        g_AsyncRequests = record->next;
        if (record->cleanup != nullptr) record->cleanup(record);
        delete record;
    }
}

// The status entry is 1 whatever the record's own status holds. The two byte counts are loaded one
// after the other while a worker may be writing, so they need not belong to the same moment.
int32_t Async_ProgressMap(HTTP_REQ_CONTEXT* record, int32_t* map)
{
    *map = DsMap_CreateFromPairs(5, "id", double(record->id), nullptr, "status", 1.0, nullptr, "url", 0.0,
                                 record->UrlText(), "contentLength", double(record->contentLength.load()),
                                 nullptr, "sizeDownloaded", double(record->bytesRead.load()), nullptr);
    return kAsyncHttpEvent;
}

uint64_t Async_MapSerial(int32_t map)
{
    const CDS_Map* structure = DsMap_Get(map);
    return structure != nullptr ? structure->Serial() : 0;
}

void Async_DestroyMap(int32_t map, uint64_t serial)
{
    CDS_Map* structure = DsMap_Get(map);
    if (structure == nullptr || structure->Serial() != serial) return;
    structure->Destroy();
    g_Ds.maps.Destroy(map);
}
