// Achievements and statistics against the stand-in client.
#include "services/SteamUserStats.h"
#include "StoreClientFixture.h"
#include "core/ScriptValue.h"
#include "support/BuiltInCall.h"

// Readiness acts as a gate in front of the achievement built-ins. It opens when a notice arrives
// that carries both this game's application id and result code 1; the test sends a wrong id, then
// a wrong code, then the right pair.
TEST_F(StoreClientTest, NothingIsReadOrChangedBeforeThisGamesStatisticsArrive)
{
    Start();
    ASSERT_TRUE(Steam_IsInitialised());
    // The client holds the achievement as unlocked from the start, so the 0.0 read below comes
    // from the closed gate and not from the client's data.
    Fake().achievements["allResources"] = true;
    EXPECT_EQ(CallBuiltIn(F_SteamStatsReady).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn(F_SteamSetAchievement, {"allResources"}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn(F_SteamGetAchievement, {"allResources"}).Real(), 0.0);
    EXPECT_EQ(Fake().CallCount("SetAchievement allResources"), 0);

    // Another application's statistics change nothing.
    Fake().Queue(1101, UserStatsReceived_t{Fake().appId + 1, 1, 0});
    Steam_Update();
    EXPECT_EQ(CallBuiltIn(F_SteamStatsReady).Real(), 0.0);

    // The right application but result code 2: the failure is logged with its code and the gate
    // stays closed.
    Fake().Queue(1101, UserStatsReceived_t{Fake().appId, 2, 0});
    Steam_Update();
    EXPECT_EQ(CallBuiltIn(F_SteamStatsReady).Real(), 0.0);
    EXPECT_NE(log_.text.find("RequestStats - failed: 2\n"), std::string::npos);

    Fake().Queue(1101, UserStatsReceived_t{Fake().appId, 1, 0});
    Steam_Update();
    EXPECT_NE(log_.text.find("Received stats and achievements from Steam\n"), std::string::npos);
    EXPECT_EQ(CallBuiltIn(F_SteamStatsReady).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_SteamGetAchievement, {"allResources"}).Real(), 1.0);
}

TEST_F(StoreClientTest, ChangesInOneStepAreStoredOnceAndARefusedStoreIsRetried)
{
    StartWithStats();
    // Each change reaches the client at once but just marks the statistics for storing. The store
    // itself waits for the next step, so three changes cost one StoreStats call.
    for (const char* name : {"first", "second", "third"})
        EXPECT_EQ(CallBuiltIn(F_SteamSetAchievement, {name}).Real(), 1.0);
    EXPECT_EQ(Fake().CallCount("StoreStats"), 0);
    // When the client refuses the store, the mark stays set and the next step tries again.
    Fake().storeStatsAnswer = false;
    Steam_Update();
    EXPECT_EQ(Fake().CallCount("StoreStats"), 1);
    EXPECT_EQ(log_.lines, std::vector<std::string>{"StoreStats called\n"});

    Fake().storeStatsAnswer = true;
    // The first of these steps repeats the refused store and succeeds, which clears the mark. The
    // second has nothing left to send, so the total stays at 2.
    Steam_Update();
    Steam_Update();
    EXPECT_EQ(Fake().CallCount("StoreStats"), 2);

    // A change the client refuses is not stored.
    Fake().changeAnswer = false;
    // The client turns the change down, so the built-in answers 0.0 and leaves the mark unset.
    EXPECT_EQ(CallBuiltIn(F_SteamClearAchievement, {"first"}).Real(), 0.0);
    Steam_Update();
    EXPECT_EQ(Fake().CallCount("StoreStats"), 2);
}

TEST_F(StoreClientTest, StatisticsReadAndWriteThroughTheClient)
{
    StartWithStats();
    EXPECT_EQ(CallBuiltIn(F_SteamSetStatInt, {"kills", 7}).Real(), 1.0);
    EXPECT_EQ(Fake().intStats["kills"], 7);
    EXPECT_EQ(CallBuiltIn(F_SteamGetStatInt, {"kills"}).Real(), 7.0);

    // The value is taken as a whole number first.
    EXPECT_EQ(CallBuiltIn(F_SteamSetStatFloat, {"distance", 2.75}).Real(), 1.0);
    EXPECT_EQ(Fake().floatStats["distance"], 2.0f);
    EXPECT_EQ(CallBuiltIn(F_SteamGetStatFloat, {"distance"}).Real(), 2.0);

    // The arguments are an amount and the length of time it covers: 30 over 60 reads back as a
    // rate of 0.5.
    EXPECT_EQ(CallBuiltIn(F_SteamSetStatAvgRate, {"speed", 30.0, 60.0}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_SteamGetStatAvgRate, {"speed"}).Real(), 0.5);

    // A name the client does not know reads as 0.0, the same answer as a real zero.
    for (BuiltInRoutine read : {F_SteamGetStatInt, F_SteamGetStatFloat, F_SteamGetAchievement})
        EXPECT_EQ(CallBuiltIn(read, {"unknown"}).Real(), 0.0);
}

TEST_F(StoreClientTest, ResetsLeaveTheResultAloneAndStoreOnTheNextStep)
{
    StartWithStats();
    // Passed in by the test so that it can see the slot afterwards. Both resets must leave 42.0 in
    // place.
    ScriptValue result = ScriptValue::Real(42.0);
    RunBuiltIn(F_SteamResetAllStats, {}, result);
    RunBuiltIn(F_SteamResetAllStatsAchievements, {}, result);
    EXPECT_EQ(result.real, 42.0);
    // The two resets are recorded as different calls, with the second one asking for achievements
    // as well. Together they lead to a single store on the next step.
    EXPECT_EQ(Fake().CallCount("ResetAllStats"), 1);
    EXPECT_EQ(Fake().CallCount("ResetAllStats achievements"), 1);
    Steam_Update();
    EXPECT_EQ(Fake().CallCount("StoreStats"), 1);
}

TEST_F(StoreClientTest, StoreResultsAreLoggedByTheirCode)
{
    StartWithStats();
    // Code 1 is success and 8 is a partial failure in validation. Code 2 stands for the remaining
    // errors, which share one message.
    const std::pair<int32_t, const char*> cases[] = {
        {1, "StoreStats - success\n"},
        {8, "StoreStats - some failed to validate\n"},
        {2, "Error storing stats\n"},
    };
    for (const auto& [code, line] : cases)
    {
        log_.Clear();
        Fake().Queue(1102, UserStatsStored_t{Fake().appId, code});
        Steam_Update();
        EXPECT_EQ(log_.lines, std::vector<std::string>{line}) << code;
    }
    log_.Clear();
    Fake().Queue(1103, UserAchievementStored_t{Fake().appId, false, "first", 0, 0});
    // The same notice for another application must be ignored, so two queued notices leave a
    // single line in the log.
    Fake().Queue(1103, UserAchievementStored_t{Fake().appId + 1, false, "first", 0, 0});
    Steam_Update();
    EXPECT_EQ(log_.lines, std::vector<std::string>{"achievement store SUCCESS\n"});
}
