// The local store client, loaded through the binding as the game loads it:
// what it keeps outlives a restart, posted scores come back in downloads
// under the user's own name, and a damaged file is refused, kept aside and
// reported, never taken for an empty store nor written over.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/GameHeader.h"
#include "data/AsyncEvents.h"
#include "data/DsHandles.h"
#include "fixture/FakeStoreClient.h"
#include "lib/FileSupport.h"
#include "services/Steam.h"
#include "services/SteamBinding.h"
#include "services/SteamLeaderboards.h"
#include "services/SteamOverlay.h"
#include "services/SteamUserStats.h"
#include "support/BuiltInCall.h"
#include "support/CapturingConsole.h"
#include "support/GameFolders.h"
#include "support/MapValue.h"

namespace
{

std::string StoreTestReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void StoreTestWriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string StoreTestLoginName()
{
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr ? entry->pw_name : "";
}

class LocalStoreClientTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_Steam = SteamBindingContext{};
        g_Steam.libraryName = QB_LOCAL_STORE;
        g_Steam.programFolder = folders_.game;
    }
    void TearDown() override
    {
        Steam_Shutdown();
        Async_ClearRequests();
        Ds_ResetAll();
        g_Steam = SteamBindingContext{};
        g_GameHeader.steamAppId = 0;
    }

    // Starts the layer as a game naming an application does, and lets the
    // client hand over the player's statistics.
    void Start(int32_t appId = -480)
    {
        g_GameHeader.steamAppId = static_cast<uint32_t>(appId);
        Steam_Init();
        ASSERT_TRUE(Steam_IsInitialised()) << log_.text;
        Steam_Update();
        ASSERT_EQ(CallBuiltIn(F_SteamStatsReady, {}).Real(), 1.0);
    }
    // A new run of the game: the client reads its file again.
    void Restart()
    {
        Steam_Shutdown();
        g_Steam.startFailed = false;
        Start();
    }
    std::string StoreFile() const { return folders_.save + "localstore.dat"; }
    // The map of the finished download with this id.
    static int32_t DownloadMap(int32_t id)
    {
        for (HTTP_REQ_CONTEXT* record = g_AsyncRequests; record != nullptr; record = record->next)
        {
            if (record->id != id) continue;
            int32_t map = -1;
            record->result(record, record->userData, &map);
            return map;
        }
        ADD_FAILURE() << "no record " << id;
        return -1;
    }
    static std::string MapText(int32_t map, const char* key)
    {
        const ScriptValue* value = MapValue(map, key);
        return value != nullptr && value->GetText() != nullptr ? value->GetText() : "";
    }

    GameFolders folders_;
    ConsoleCapture log_{g_RunnerLog};
};

TEST_F(LocalStoreClientTest, AchievementsAndStatisticsOutliveARestartOfTheGame)
{
    Start();
    EXPECT_EQ(CallBuiltIn(F_SteamGetAchievement, {"winNoDamage"}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn(F_SteamSetAchievement, {"winNoDamage"}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_SteamSetStatInt, {"flights", 3}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_SteamSetStatFloat, {"fuel", 2.75}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_SteamSetStatAvgRate, {"pace", 10.0, 4.0}).Real(), 1.0);
    Steam_Update(); // the deferred store
    Steam_Update(); // its result
    EXPECT_NE(log_.text.find("StoreStats - success\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(StoreFile()));

    Restart();
    EXPECT_EQ(CallBuiltIn(F_SteamGetAchievement, {"winNoDamage"}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_SteamGetAchievement, {"flightA"}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn(F_SteamGetStatInt, {"flights"}).Real(), 3.0);
    EXPECT_EQ(CallBuiltIn(F_SteamGetStatFloat, {"fuel"}).Real(), 2.0);
    EXPECT_EQ(CallBuiltIn(F_SteamGetStatAvgRate, {"pace"}).Real(), 2.5);

    // Clearing is kept too, and so is a change the game made just before it quit.
    EXPECT_EQ(CallBuiltIn(F_SteamClearAchievement, {"winNoDamage"}).Real(), 1.0);
    Restart();
    EXPECT_EQ(CallBuiltIn(F_SteamGetAchievement, {"winNoDamage"}).Real(), 0.0);
}

TEST_F(LocalStoreClientTest, APostedScoreIsDownloadedUnderTheUsersNameAndKeepsTheBest)
{
    Start();
    const std::string name = StoreTestLoginName();
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(CallBuiltIn(F_SteamGetPersonaName, {}).Text(), name);

    // Flight Z's board was never created: on this machine it exists on first use.
    EXPECT_EQ(CallBuiltIn(F_SteamUploadScore, {"Flight Z Scores", 4200}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_SteamUploadScore, {"Flight Z Scores", 3000}).Real(), 2.0);
    Steam_Update(); // the find, and the uploads sent after it
    Steam_Update(); // their results
    EXPECT_NE(log_.text.find("uploaded score 4200 to lb Flight Z Scores - score was updated\n"),
              std::string::npos);
    // The board is known now and holds 4200: a lower score changes nothing.
    EXPECT_EQ(CallBuiltIn(F_SteamUploadScore, {"Flight Z Scores", 3500}).Real(), 3.0);
    Steam_Update();
    EXPECT_NE(log_.text.find("uploaded score 3500 to lb Flight Z Scores - score was not updated\n"),
              std::string::npos);

    Restart();
    struct Case
    {
        BuiltInRoutine download;
        std::vector<HeldValue> args;
        double entries;
    };
    const Case cases[] = {
        {F_SteamDownloadScores, {"Flight Z Scores", 1, 10}, 1},
        {F_SteamDownloadScores, {"Flight Z Scores", 2, 10}, 0},
        {F_SteamDownloadScoresAroundUser, {"Flight Z Scores", -2, 2}, 1},
        {F_SteamDownloadFriendsScores, {"Flight Z Scores"}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.args.size());
        const auto id = static_cast<int32_t>(CallBuiltIn(c.download, c.args).Real());
        Steam_Update(); // the find (a new run knows no handle yet)
        Steam_Update(); // the download
        const int32_t map = DownloadMap(id);
        EXPECT_EQ(MapText(map, "lb_name"), "Flight Z Scores");
        const ScriptValue* count = MapValue(map, "num_entries");
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->real, c.entries);
        const std::string row = "{ \"name\":\"" + name + "\" , \"score\":4200 , \"rank\":1 }\n";
        EXPECT_EQ(MapText(map, "entries"), "{\n\"entries\": [\n" + (c.entries > 0 ? row : "") + "]}");
    }
}

// Every board has a page of its scores in the save area from its first use,
// for the game to open; the names on it are written as text, never as markup.
TEST_F(LocalStoreClientTest, EachBoardHasAPageOfItsScoresInTheSaveArea)
{
    Start();
    CallBuiltIn(F_SteamCreateLeaderboard, {"Flight A Scores", 2, 1});
    Steam_Update();
    const std::string empty = StoreTestReadText(folders_.save + "leaderboard-flight-a-scores.html");
    EXPECT_NE(empty.find("<h1>Flight A Scores</h1>"), std::string::npos) << empty;
    EXPECT_NE(empty.find("No scores yet."), std::string::npos);

    const std::string board = "Best <b>\"pilots\"</b> & co";
    EXPECT_EQ(CallBuiltIn(F_SteamUploadScore, {board.c_str(), 4200}).Real(), 1.0);
    Steam_Update(); // the find, and the upload sent after it
    Steam_Update();
    const std::string page = StoreTestReadText(folders_.save + "leaderboard-best-b-pilots-b-co.html");
    EXPECT_NE(page.find("<h1>Best &lt;b&gt;&quot;pilots&quot;&lt;/b&gt; &amp; co</h1>"), std::string::npos)
        << page;
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    const std::string row =
        "<tr><td>1</td><td>" + StoreTestLoginName() + "</td><td class=\"score\">4200</td></tr>";
    EXPECT_NE(page.find(row), std::string::npos);
}

// A script may ask for many downloads in one step: every one of them gets
// its rows, however many others were asked for before the results came.
TEST_F(LocalStoreClientTest, ManyDownloadsInOneStepEachGetTheirRows)
{
    Start();
    CallBuiltIn(F_SteamUploadScore, {"Flight A Scores", 900});
    Steam_Update(); // the find, and the upload sent after it
    Steam_Update(); // its result
    std::vector<int32_t> ids;
    for (int i = 0; i < 40; ++i)
        ids.push_back(
            static_cast<int32_t>(CallBuiltIn(F_SteamDownloadScores, {"Flight A Scores", 1, 10}).Real()));
    Steam_Update();
    for (const int32_t id : ids)
        EXPECT_NE(MapText(DownloadMap(id), "entries").find("\"score\":900 , \"rank\":1"), std::string::npos)
            << "download " << id;
}

// A game may end through exit() with the store running, as a headless run
// does once its first room is made: the process still ends, and what the
// game changed last is kept. Run in a child, with an alarm as a guard
// against a hang.
TEST_F(LocalStoreClientTest, AGameEndedByExitEndsAndKeepsWhatItChangedLast)
{
    constexpr unsigned kHangGuardSeconds = 30;
    EXPECT_EXIT(
        {
            alarm(kHangGuardSeconds);
            Start();
            CallBuiltIn(F_SteamSetAchievement, {"flightZ"});
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_NE(StoreTestReadText(StoreFile()).find("achievement flightZ\n"), std::string::npos);
}

TEST_F(LocalStoreClientTest, ADamagedFileIsRefusedReportedKeptAsideAndNotWrittenOver)
{
    Start();
    CallBuiltIn(F_SteamSetAchievement, {"allHumans"});
    CallBuiltIn(F_SteamUploadScore, {"Flight A Scores", 900});
    Steam_Update();
    Steam_Update();
    Steam_Shutdown();
    const std::string good = StoreTestReadText(StoreFile());
    ASSERT_NE(good.find("achievement allHumans\n"), std::string::npos);

    struct Damage
    {
        const char* what;
        std::string text;
    };
    std::string changed = good;
    changed[changed.find("allHumans")] = 'b';
    std::string headerOnly = good.substr(0, good.find('\n') + 1);
    const Damage damages[] = {
        {"a changed byte", changed},
        {"cut short", good.substr(0, good.size() / 2)},
        {"no checksum", headerOnly},
        {"empty", ""},
        {"not ours", std::string(300, '\xff')},
    };
    for (const Damage& damage : damages)
    {
        SCOPED_TRACE(damage.what);
        std::filesystem::remove_all(folders_.save);
        std::filesystem::create_directories(folders_.save);
        StoreTestWriteText(StoreFile(), damage.text);
        log_.Clear();
        g_Steam.startFailed = false;
        Start();
        EXPECT_EQ(CallBuiltIn(F_SteamGetAchievement, {"allHumans"}).Real(), 0.0);
        EXPECT_NE(log_.text.find("Local store file " + StoreFile() + " is damaged"), std::string::npos)
            << log_.text;
        EXPECT_NE(log_.text.find("kept as " + StoreFile() + ".damaged"), std::string::npos);

        // What the game does now goes into a new file; the damaged one stays as it was.
        CallBuiltIn(F_SteamSetAchievement, {"flightA"});
        Steam_Update();
        Steam_Shutdown();
        EXPECT_EQ(StoreTestReadText(StoreFile() + ".damaged"), damage.text);
        EXPECT_NE(StoreTestReadText(StoreFile()).find("achievement flightA\n"), std::string::npos);
    }
}

TEST_F(LocalStoreClientTest, ASecondDamagedFileIsKeptBesideTheFirst)
{
    std::filesystem::create_directories(folders_.save);
    for (const char* text : {"first\n", "second\n"})
    {
        StoreTestWriteText(StoreFile(), text);
        g_Steam.startFailed = false;
        Start();
        Steam_Shutdown();
    }
    EXPECT_EQ(StoreTestReadText(StoreFile() + ".damaged"), "first\n");
    EXPECT_EQ(StoreTestReadText(StoreFile() + ".damaged.2"), "second\n");
}

TEST_F(LocalStoreClientTest, TheLocalClientBesideTheProgramStandsInOnlyForAnAbsentClient)
{
    struct Case
    {
        const char* configured;
        bool localExpected;
    };
    const Case cases[] = {{"/nonexistent/libsteam_api.so", true}, {QB_FAKE_STORE, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.configured);
        void* fake = dlopen(QB_FAKE_STORE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(fake, nullptr);
        FakeStoreControl& control =
            *reinterpret_cast<FakeStore_Control_t>(dlsym(fake, "FakeStore_Control"))();
        control = FakeStoreControl{};
        g_Steam = SteamBindingContext{};
        g_Steam.libraryName = c.configured;
        g_Steam.programFolder = ExtractFileDir(QB_LOCAL_STORE);
        g_Steam.localClientName = std::filesystem::path(QB_LOCAL_STORE).filename().string();
        log_.Clear();
        g_GameHeader.steamAppId = static_cast<uint32_t>(-480); // no id file beside the program
        Steam_Init();
        EXPECT_TRUE(Steam_IsInitialised());
        EXPECT_EQ(log_.text.find("using the local client") != std::string::npos, c.localExpected)
            << log_.text;
        EXPECT_EQ(control.CallCount("RequestCurrentStats") == 1, !c.localExpected);
        Steam_Shutdown();
        dlclose(fake);
    }
}

} // namespace
