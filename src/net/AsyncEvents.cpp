#include "net/AsyncEvents.h"

namespace
{
std::vector<PostedMapEvent> g_posted;
}

void Async_PostMapEvent(int32_t map, int32_t subType) { g_posted.push_back({map, subType}); }

std::vector<PostedMapEvent>& Async_PostedMapEvents() { return g_posted; }
