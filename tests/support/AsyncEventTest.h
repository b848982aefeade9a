// Fixture of the asynchronous-result tests: a run room with one instance
// whose object has every asynchronous Other event (60 to 75); each event
// performed is recorded with a copy of async_load's entries.
#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "data/AsyncEvents.h"
#include "data/DsHandles.h"
#include "data/DsMap.h"
#include "runner/Step.h"
#include "tests/world/WorldTestSupport.h"

struct CapturedEvent
{
    int subType = 0;
    int32_t map = -1; // async_load during the event
    std::map<std::string, std::variant<double, std::string>> entries;

    bool Has(const std::string& key) const { return entries.count(key) != 0; }
    double Real(const std::string& key) const
    {
        const auto found = entries.find(key);
        EXPECT_TRUE(found != entries.end() && std::holds_alternative<double>(found->second)) << key;
        return found != entries.end() && std::holds_alternative<double>(found->second)
                   ? std::get<double>(found->second)
                   : -12345.0;
    }
    std::string Text(const std::string& key) const
    {
        const auto found = entries.find(key);
        EXPECT_TRUE(found != entries.end() && std::holds_alternative<std::string>(found->second)) << key;
        return found != entries.end() && std::holds_alternative<std::string>(found->second)
                   ? std::get<std::string>(found->second)
                   : "";
    }
    std::vector<std::string> Keys() const
    {
        std::vector<std::string> keys;
        for (const auto& entry : entries)
            keys.push_back(entry.first);
        return keys;
    }
};

// The entries of a map as texts and numbers (string keys only).
inline std::map<std::string, std::variant<double, std::string>> MapEntries(int32_t handle)
{
    std::map<std::string, std::variant<double, std::string>> entries;
    const CDS_Map* map = DsMap_Get(handle);
    if (map == nullptr) return entries;
    map->ForEach(
        [&](const CDS_MapPair& pair)
        {
            if (pair.key.Kind() != VALUE_KIND_STRING) return;
            const std::string key = pair.key.GetText();
            if (pair.value.Kind() == VALUE_KIND_STRING)
                entries[key] = std::string(pair.value.GetText() != nullptr ? pair.value.GetText() : "");
            else
                entries[key] = pair.value.real;
        });
    return entries;
}

// A finished request of the URL whose body is `body`, as a worker leaves it
// on the asynchronous list, which owns it.
inline void FinishRequest(const char* url, AsyncResultCallback result, AsyncCleanupCallback cleanup,
                          void* userData, int32_t httpStatus, const std::vector<uint8_t>& body)
{
    auto* record = new HTTP_REQ_CONTEXT(url, int32_t(body.size()), result, cleanup, userData, false);
    if (!body.empty()) std::memcpy(record->data, body.data(), body.size());
    record->bytesRead = int32_t(body.size());
    record->httpStatus = httpStatus;
    record->status = ASYNC_STATUS_FINISHED;
}

class AsyncEventTest : public worldtest::WorldTest
{
  protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        Ds_ResetAll();
        Async_ClearRequests();
        CObjectQB* object = MakeObject(0);
        for (int subType = 60; subType <= 75; ++subType)
        {
            AddEvent(object, EVENT_OTHER, subType,
                     [this, subType](CInstance*, CInstance*)
                     {
                         events.push_back({subType, g_AsyncLoad, MapEntries(g_AsyncLoad)});
                         if (onEvent) onEvent(events.back());
                     });
        }
        Object_BuildEventLists();
        Create(0);
    }
    void TearDown() override
    {
        Async_ClearRequests();
        Ds_ResetAll();
        WorldTest::TearDown();
    }

    // The events of one sub-type, in the order performed.
    std::vector<CapturedEvent> EventsOf(int subType) const
    {
        std::vector<CapturedEvent> found;
        for (const CapturedEvent& event : events)
            if (event.subType == subType) found.push_back(event);
        return found;
    }

    std::vector<CapturedEvent> events;
    // Runs inside each event, after it was recorded (async_load still set).
    std::function<void(const CapturedEvent&)> onEvent;
};
