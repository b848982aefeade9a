// Test helper: the workshop built-ins over the stand-in client, with the
// client started and its call log and the runner log emptied.
#pragma once

#include "StoreClientFixture.h"
#include "data/DsHandles.h"
#include "services/SteamLeaderboards.h"
#include "support/BuiltInCall.h"
#include "support/PostedEvents.h"

class SteamWorkshopTest : public StoreClientTest
{
  protected:
    void StartClient()
    {
        Start();
        ASSERT_TRUE(Steam_IsInitialised());
        Fake().calls.clear();
        log_.Clear();
    }
    void TearDown() override
    {
        StoreClientTest::TearDown();
        Ds_ResetAll();
    }
    // The one event posted since the last look.
    int32_t OnlyPostedMap()
    {
        const std::vector<AsyncPostedEvent> posted = PostedEvents();
        EXPECT_EQ(posted.size(), 1u);
        if (posted.empty()) return -1;
        EXPECT_EQ(posted[0].subType, kAsyncSteamEvent);
        return posted[0].map;
    }
};

inline HeldValue Id64(int64_t value)
{
    return HeldValue(ScriptValue::Int64(value));
}
