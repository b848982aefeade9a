// Finished asynchronous results waiting for the step's asynchronous stage:
// each a data-structure map handed to the Other event of its sub-type.
#pragma once

#include <cstdint>
#include <vector>

struct PostedMapEvent {
    int32_t map;      // ds_map handle, owned by the record until its event ran
    int32_t subType;  // Other event number, 60 and up
};

// The map of the asynchronous result whose event is being dispatched (the
// built-in variable async_load); -1 outside that dispatch.
extern int32_t g_AsyncLoad;

// Queues an already finished result that answers the sub-type with the map.
void Async_PostMapEvent(int32_t map, int32_t subType);
// The results queued so far, oldest first; the asynchronous stage takes them.
std::vector<PostedMapEvent>& Async_PostedMapEvents();
