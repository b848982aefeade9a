/*
 * Holds one shared queue; Async_PostedMapEvents hands it out by reference, so callers can drain
 * it.
 */
#include "net/AsyncEvents.h"

int32_t g_AsyncLoad = -1;

namespace
{
std::vector<PostedMapEvent> g_posted;
}

void Async_PostMapEvent(int32_t map, int32_t subType) { g_posted.push_back({map, subType}); }

std::vector<PostedMapEvent>& Async_PostedMapEvents() { return g_posted; }
