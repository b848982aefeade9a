// Finished asynchronous results waiting for the step's asynchronous stage:
// each a data-structure map handed to the Other event of its sub-type. They
// sit beside the maps they carry so that every folder that finishes work
// in the background (buffers, gamepads, the network) can post here.
#pragma once

#include <cstdint>
#include <vector>

struct PostedMapEvent
{
    int32_t map;     // ds_map handle, owned by the record until its event ran
    int32_t subType; // Other event number, 60 and up
};

// The map of the asynchronous result whose event is being dispatched (the
// built-in variable async_load); -1 outside that dispatch.
extern int32_t g_AsyncLoad;

// Queues an already finished result that answers the sub-type with the map.
void Async_PostMapEvent(int32_t map, int32_t subType);
// The results queued so far, oldest first; the asynchronous stage takes them.
std::vector<PostedMapEvent>& Async_PostedMapEvents();

// One asynchronous request record. The network's workers fill the records;
// the step's asynchronous stage walks the list once per step on the main
// thread.
struct HTTP_REQ_CONTEXT;
using AsyncStepCallback = void (*)(HTTP_REQ_CONTEXT* record);
// Builds the result map, stores its handle in *asyncLoad and answers the
// sub-type to fire (below 60: none).
using AsyncResultCallback = int32_t (*)(HTTP_REQ_CONTEXT* record, void* userData, int32_t* asyncLoad);
using AsyncCleanupCallback = void (*)(HTTP_REQ_CONTEXT* record);

constexpr int32_t ASYNC_STATUS_IN_PROGRESS = 3;
constexpr int32_t ASYNC_STATUS_FINISHED = 7;

struct HTTP_REQ_CONTEXT
{
    int32_t id = 0;
    int32_t status = 0;
    bool active = true;
    const char* url = "";
    int64_t contentLength = 0;
    int64_t received = 0; // bytes received so far
    AsyncStepCallback perStep = nullptr;
    AsyncResultCallback result = nullptr;
    AsyncCleanupCallback cleanup = nullptr;
    void* userData = nullptr;
    HTTP_REQ_CONTEXT* next = nullptr;
};

// Head of the request list.
extern HTTP_REQ_CONTEXT* g_AsyncRequests;
// Appends a record; the list owns it from now on (deleted once finished).
void Async_AddRequest(HTTP_REQ_CONTEXT* record);
// Runs each record's clean-up and deletes it (end of a pass, tests).
void Async_ClearRequests();
// The id of a new request: one counter for every kind of request.
int32_t Async_NextRequestId();
// Builds the progress map of an in-progress record into *map; answers 62.
int32_t Async_ProgressMap(HTTP_REQ_CONTEXT* record, void* userData, int32_t* map);
