// Starting, servicing and stopping the store client binding.
#include <filesystem>

#include "StoreClientFixture.h"
#include "support/FileText.h"

namespace
{

// Each test calls Start with an app id against a fake client library, then inspects three things:
// the binding's global state, the calls and callbacks the fake recorded, and the captured log.
// Start-up runs from loading the library, through its init call, to fetching interfaces and
// registering callbacks, and a failure at any of these first two steps is remembered so that later
// starts give up at once. Tests that start more than once therefore reset that state by hand. This
// helper cuts a log to its leading lines and copes with one shorter than asked for.
std::vector<std::string> FirstLines(const std::vector<std::string>& lines, size_t count)
{
    return std::vector<std::string>(lines.begin(), lines.begin() + std::min(count, lines.size()));
}

} // namespace

TEST_F(StoreClientTest, AppIdZeroStaysSilentAndLoadsNothing)
{
    Start(0);
    EXPECT_FALSE(Steam_IsInitialised());
    EXPECT_FALSE(g_Steam.startWanted);
    EXPECT_TRUE(log_.lines.empty());
    EXPECT_TRUE(Fake().calls.empty());
    EXPECT_FALSE(std::filesystem::exists(folders_.game + "/steam_appid.txt"));
    // With nothing started, servicing and stopping have to be harmless: the log is still empty
    // after both.
    Steam_Update();
    Steam_Shutdown();
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(StoreClientTest, APositiveIdIsWrittenBesideTheProgramAndANegativeOneIsOnlyLogged)
{
    struct Case
    {
        int32_t headerId;
        bool fileWritten;
        std::string firstLine;
    };
    // The sign chooses the mode, and the id is its absolute value: 480 writes the file with "480"
    // in it, while -480 starts with the same id but leaves the folder alone.
    const Case cases[] = {
        {480, true, "steamfile:" + folders_.game + "/steam_appid.txt\n"},
        {-480, false, "Steam being initialised with appId 480\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.headerId);
        std::filesystem::remove(folders_.game + "/steam_appid.txt");
        // The second row needs a stopped binding, no failure flag and no file; otherwise it would
        // see what the first row left.
        Steam_Shutdown();
        g_Steam.startFailed = false;
        log_.Clear();
        Start(c.headerId);
        EXPECT_TRUE(Steam_IsInitialised());
        ASSERT_FALSE(log_.lines.empty());
        EXPECT_EQ(log_.lines[0], c.firstLine);
        EXPECT_EQ(std::filesystem::exists(folders_.game + "/steam_appid.txt"), c.fileWritten);
        if (c.fileWritten)
        {
            EXPECT_EQ(FileText(folders_.game + "/steam_appid.txt"), "480");
        }
    }
}

TEST_F(StoreClientTest, AStartThatCannotBeMadeIsLoggedAndNeverRetried)
{
    struct Case
    {
        const char* name;
        const char* library; // null: the stand-in
        bool clientRunning;
        std::vector<std::string> logged; // in order, as a subsequence of the log
    };
    // Each row fails one step later than the row before: loading the library, finding its
    // functions, then the client's own init call.
    const Case cases[] = {
        {"library absent",
         "/nonexistent/libsteam_api.so",
         true,
         {"Steam_Init\n", "ERROR: Failed to load steam_api.dll error ",
          "Failed LoadSteamLib() call: Error loading steam_api.dll\n",
          "SteamInit failed: Error loading steam_api.dll\n"}},
        {"entry point missing",
         QB_FAKE_STORE_INCOMPLETE,
         true,
         {"Steam_Init\n", "ERROR: Failed to find function SteamAPI_Shutdown error ",
          "Failed LoadSteamLib() call: Failed to find steam api functions\n",
          "SteamInit failed: Failed to find steam api functions\n"}},
        {"client not running",
         nullptr,
         false,
         {"Steam_Init\n", "Steam - SteamAPI_InitSafe\n", "SteamAPI_InitSafe() failed\n", "Steam_Init\n",
          "SteamInit failed: Steam must be running to play this game (SteamAPI_InitSafe() failed)\n"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A failed start is remembered in this context, so without a fresh one the second row
        // would never try.
        g_Steam = SteamBindingContext{};
        g_Steam.libraryName = c.library != nullptr ? c.library : QB_FAKE_STORE;
        g_Steam.programFolder = folders_.game;
        Fake() = FakeStoreControl{};
        Fake().initSafeAnswer = c.clientRunning;
        log_.Clear();
        Start(-480);
        EXPECT_FALSE(Steam_IsInitialised());
        EXPECT_TRUE(g_Steam.startFailed);
        // Cleared in the last row as well, where the library had loaded and only the client was
        // absent.
        EXPECT_EQ(g_Steam.library, nullptr);
        EXPECT_EQ(Fake().CallCount("RequestCurrentStats"), 0);
        size_t next = 0;
        // rfind with position 0 is a "starts with" test, needed because some error lines end in a
        // code or text from the system. The index moves on once per matching line, so it reaches
        // the full size only if the expected lines came in this order; "Steam_Init" listed twice
        // needs two log lines.
        for (const std::string& line : log_.lines)
            if (next < c.logged.size() && line.rfind(c.logged[next], 0) == 0) ++next;
        EXPECT_EQ(next, c.logged.size()) << log_.text;

        log_.Clear();
        Steam_Init();
        // One line and no load or init messages: the retry ends before it touches the library.
        EXPECT_EQ(log_.lines, std::vector<std::string>{"Steam already initialised\n"});
    }
}

TEST_F(StoreClientTest, AStartLogsItsStepsAndRegistersTheStatisticsCallbacks)
{
    Start(-480);
    ASSERT_TRUE(Steam_IsInitialised());
    const std::vector<std::string> expected = {
        "Steam being initialised with appId 480\n",
        "Steam_Init\n",
        "Steam - SteamAPI_InitSafe\n",
        "Steam - SteamClient()->SetWarningMessageHook()\n",
        "Steam - Steam_UserStats_Init()\n",
        "Steam - Steam_RemoteStorage_Init()\n",
        "Steam - Steam_Screenshots_Init()\n",
        "Steam - Steam_Friends_Init()\n",
        "Steam - Steam_UGC_Init()\n",
        "Logged in steam user id 22202\n",
        "Found 0 subscribed items\n",
        "g_bSteamInitialised being set to true",
        "Steam_Init\n",
        "LoadSteamLib and _steamInit both ok\n",
    };
    EXPECT_EQ(FirstLines(log_.lines, expected.size()), expected);
    EXPECT_EQ(Fake().CallCount("RequestCurrentStats"), 1);
    // Exactly one registration per id; a second would have its result handled twice.
    for (int id : {1101, 1102, 1103, 331, 2302})
        EXPECT_EQ(Fake().callbacks[id].size(), 1u) << id;

    ASSERT_NE(Fake().warningHook, nullptr);
    log_.Clear();
    Fake().warningHook(2, "low disk %d\n");
    // The "%d" arrives unchanged: a client's message is logged as plain text, never used as a
    // format, which would read an argument that was not passed.
    EXPECT_EQ(log_.text, "low disk %d\n");
}

TEST_F(StoreClientTest, AClientLackingAnInterfaceLeavesItAndEveryLaterOneNull)
{
    // Interfaces are fetched in a fixed order that ends at the first one missing. The start still
    // succeeds, so users of a later interface must expect null.
    Fake().missingInterface = "SteamController003";
    Start();
    ASSERT_TRUE(Steam_IsInitialised());
    const SteamInterfaceSet& set = g_Steam.interfaces;
    EXPECT_NE(set.userStats, nullptr);
    EXPECT_NE(set.unifiedMessages, nullptr);
    EXPECT_EQ(set.controller, nullptr);
    EXPECT_EQ(set.ugc, nullptr);
    EXPECT_EQ(set.video, nullptr);
}

TEST_F(StoreClientTest, ShutdownUnregistersEverythingAndALaterStartBeginsAfresh)
{
    Start();
    log_.Clear();
    Steam_Shutdown();
    EXPECT_FALSE(Steam_IsInitialised());
    EXPECT_EQ(log_.lines, std::vector<std::string>{"Steam_Shutdown\n"});
    EXPECT_EQ(Fake().CallCount("SteamAPI_Shutdown"), 1);
    for (int id : {1101, 1102, 1103, 331, 2302})
        EXPECT_TRUE(Fake().callbacks[id].empty()) << id;

    Steam_Init();
    EXPECT_TRUE(Steam_IsInitialised());
    // The fake's call list was not cleared, so 2 means one request from each start.
    EXPECT_EQ(Fake().CallCount("RequestCurrentStats"), 2);
}
