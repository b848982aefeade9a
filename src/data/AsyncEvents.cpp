#include "data/AsyncEvents.h"

#include "data/DsMap.h"

int32_t g_AsyncLoad = -1;

namespace
{
std::vector<PostedMapEvent> g_posted;
}

void Async_PostMapEvent(int32_t map, int32_t subType)
{
    g_posted.push_back({map, subType});
}

std::vector<PostedMapEvent>& Async_PostedMapEvents()
{
    return g_posted;
}

HTTP_REQ_CONTEXT* g_AsyncRequests = nullptr;

void Async_AddRequest(HTTP_REQ_CONTEXT* record)
{
    record->next = nullptr;
    HTTP_REQ_CONTEXT** link = &g_AsyncRequests;
    while (*link != nullptr)
        link = &(*link)->next;
    *link = record;
}

void Async_ClearRequests()
{
    while (g_AsyncRequests != nullptr)
    {
        HTTP_REQ_CONTEXT* record = g_AsyncRequests;
        g_AsyncRequests = record->next;
        if (record->cleanup != nullptr) record->cleanup(record);
        delete record;
    }
}

int32_t Async_NextRequestId()
{
    static int32_t next = 0;
    return next++;
}

int32_t Async_ProgressMap(HTTP_REQ_CONTEXT* record, void*, int32_t* map)
{
    constexpr int32_t kAsyncHttp = 62;
    *map =
        DsMap_CreateFromPairs(5, "id", double(record->id), static_cast<const char*>(nullptr), "status", 1.0,
                              static_cast<const char*>(nullptr), "url", 0.0, record->url, "contentLength",
                              double(record->contentLength), static_cast<const char*>(nullptr),
                              "sizeDownloaded", double(record->received), static_cast<const char*>(nullptr));
    return kAsyncHttp;
}
