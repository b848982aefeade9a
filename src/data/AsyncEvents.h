// Asynchronous request records: every result that arrives later than the call
// that asked for it (an HTTP request, a buffer group, a gamepad change, ...)
// is one record in one process-wide list. Once per step the asynchronous
// stage walks the list on the main thread, turns each finished record into a
// ds_map published as async_load, performs the Other event of the record's
// sub-type and deletes the record. The records sit beside the maps they
// carry, so that every folder that finishes work in the background can post.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

// The map of the asynchronous result whose event is being dispatched (the
// built-in variable async_load); -1 outside that dispatch.
extern int32_t g_AsyncLoad;

class HTTP_REQ_CONTEXT;
// Builds the result map, stores its handle in *asyncLoad and answers the
// Other-event sub-type to perform (below 60: none).
using AsyncResultCallback = int32_t (*)(HTTP_REQ_CONTEXT* record, void* userData, int32_t* asyncLoad);
// Runs after the result event, before the record is deleted.
using AsyncCleanupCallback = void (*)(HTTP_REQ_CONTEXT* record);
// Runs on every walk visit of an active record, before its status is read.
using AsyncStepCallback = void (*)(HTTP_REQ_CONTEXT* record);

// Record states. Only 3 and 7 are acted on by the walk; the others are held
// while a worker runs or waits for a thread.
enum AsyncStatus : int32_t
{
    ASYNC_STATUS_RUNNING = 1,
    ASYNC_STATUS_IN_PROGRESS = 3, // body being read: a progress event every step
    ASYNC_STATUS_OPENED = 5,      // opened with "GET", or a plain GET or POST request
    ASYNC_STATUS_OPENED_POST = 6, // general request opened with "POST"
    ASYNC_STATUS_FINISHED = 7,    // delivered and deleted by the next walk
    ASYNC_STATUS_WAITING_POST = 8,
    ASYNC_STATUS_WAITING_GET = 9,
    ASYNC_STATUS_WAITING_REQUEST = 10,
};

constexpr int32_t kAsyncHttpEvent = 62;

// One record of the list. The fields a worker thread writes while the main
// thread may read them for progress events are atomics; the rest belong to
// whoever holds the record: its worker until the worker has ended, then the
// main thread.
class HTTP_REQ_CONTEXT
{
  public:
    // Links a new record: at the head, or at the tail when `append` is set
    // and the list is not empty. A buffer of bufferSize bytes (when above 0)
    // starts filled with 0xFF. The id is taken from the request counter.
    HTTP_REQ_CONTEXT(const char* url, int32_t bufferSize, AsyncResultCallback result,
                     AsyncCleanupCallback cleanup, void* userData, bool append);
    // Frees the buffer and destroys the response-header map; does not unlink.
    virtual ~HTTP_REQ_CONTEXT();
    HTTP_REQ_CONTEXT(const HTTP_REQ_CONTEXT&) = delete;
    HTTP_REQ_CONTEXT& operator=(const HTTP_REQ_CONTEXT&) = delete;

    // The URL or name given at construction; null when none was.
    const char* UrlText() const { return url ? url->c_str() : nullptr; }
    // Makes the map the record's response-header map, destroyed with it
    // unless a script destroyed it first (and its slot went to a new map).
    void TakeResponseHeaders(int32_t map);

    HTTP_REQ_CONTEXT* next = nullptr;
    bool active = true; // a clear flag keeps the record in the list, never delivered
    std::atomic<int32_t> status{ASYNC_STATUS_RUNNING};
    AsyncResultCallback result;   // null: the record produces no event
    AsyncCleanupCallback cleanup; // may be null
    AsyncStepCallback perStep = nullptr;
    void* userData; // owned by whoever set it (the clean-up frees it where needed)
    std::optional<std::string> url;
    int32_t id;
    std::atomic<int32_t> httpStatus{200};
    int32_t responseHeaders = -1; // ds_map owned by the record, -1 when none
    uint64_t responseHeadersSerial = 0;
    int32_t subclassWord = 0;
    uint8_t* data = nullptr; // memory-manager block: request or received bytes
    int32_t bufferSize = 0;
    std::atomic<int32_t> bytesRead{0};
    std::atomic<int64_t> contentLength{-1}; // announced by the peer, -1 when not
};

// Head of the request list (main thread).
extern HTTP_REQ_CONTEXT* g_AsyncRequests;

// The id the next record will take: a built-in that starts an operation
// answers it. Ids grow by one per record, posted results included.
int32_t Async_NextId();
// Uses up that id for a request that makes no record of its own.
int32_t Async_TakeId();

// Posts an already finished result that performs the sub-type's event with
// the map as async_load; the map is destroyed after the event. Called from
// another thread, the result waits in an inbox until the next asynchronous
// stage, which posts it there in arrival order.
void Async_PostMapEvent(int32_t map, int32_t subType);
// The same, and the buffer is deleted after the event.
void Async_PostMapEventWithBuffer(int32_t map, int32_t buffer, int32_t subType);
// Posts what other threads left in the inbox (the start of the stage).
void Async_DrainInbox();

// What a posted result carries; null for any other record.
struct AsyncPostedEvent
{
    int32_t map;
    int32_t subType;
    int32_t buffer; // -1 when none
};
const AsyncPostedEvent* Async_PostedEvent(const HTTP_REQ_CONTEXT* record);

// Unlinks a record wherever it stands and deletes it (no clean-up runs).
void Async_RemoveRequest(HTTP_REQ_CONTEXT* record);
// Unlinks every record and deletes it after its clean-up; the inbox is
// emptied too. No worker may still be filling a record.
void Async_ClearRequests();

// Builds the progress map of an in-progress record into *map; answers 62.
int32_t Async_ProgressMap(HTTP_REQ_CONTEXT* record, int32_t* map);

// The serial of a handle's map (data/DsMap.h), 0 when the handle holds none.
uint64_t Async_MapSerial(int32_t map);
// Destroys the map of a handle only while it is still the map of that
// serial: a map made later in the reused slot is left alone.
void Async_DestroyMap(int32_t map, uint64_t serial);
