// Test helper: the posted results waiting in the asynchronous request list.
#pragma once

#include <vector>

#include "data/AsyncEvents.h"

// What each posted record carries, in the order the walk will deliver them.
inline std::vector<AsyncPostedEvent> PostedEvents()
{
    std::vector<AsyncPostedEvent> events;
    for (const HTTP_REQ_CONTEXT* record = g_AsyncRequests; record != nullptr; record = record->next)
    {
        if (const AsyncPostedEvent* event = Async_PostedEvent(record)) events.push_back(*event);
    }
    return events;
}
