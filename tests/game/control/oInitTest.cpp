// The game's start-up: globals, display scale and window size by display,
// master gain, score boards, and the way on to the menu.

#include <dlfcn.h>

#include <filesystem>

#include "core/GameHeader.h"
#include "lib/SaveArea.h"
#include "services/Steam.h"
#include "services/SteamBinding.h"
#include "tests/game/control/ControlTest.h"
#include "tests/services/fixture/FakeStoreClient.h"
#include "world/Room.h"

namespace
{

// These tests run the game's start-up at chosen display sizes and platform types and read back the
// globals it leaves. The display and platform are set first, since the start-up works from them;
// the shared helper then reaches the menu and creates the start-up object a second time. The table
// tests rebuild the whole fixture between rows so that no global carries over. The last test
// instead loads a fake store library and follows the calls the start-up makes to it, putting the
// shared Steam state back by hand.
class StartUpTest : public controltest::ControlTest
{
  protected:
    // Reaches the menu, then runs the start-up once more: the menu's screen
    // set-up changes rmult and smallPhone, and the values read here are the
    // start-up's own.
    void StartUpInMenu()
    {
        StartInMenu();
        CallBuiltIn("instance_create", {0, 0, res::oInit});
    }
};

TEST_F(StartUpTest, At1920x1080TheDesktopPathSetsTheScaleWindowAndGainAndGoesToTheMenu)
{
    StartUpInMenu();
    EXPECT_EQ(GlobalReal("rmultBase"), 1.5);
    EXPECT_EQ(GlobalReal("rmult"), 1.5);
    // The window is 0.65 of the display's width and 0.9 of its height: 1920 * 0.65 = 1248 and 1080
    // * 0.9 = 972.
    EXPECT_EQ(GlobalReal("windowXSize"), 1248);
    EXPECT_EQ(GlobalReal("windowYSize"), 972);
    EXPECT_EQ(GlobalReal("deviceWidth"), 1920);
    EXPECT_EQ(GlobalReal("deviceHeight"), 1080);
    EXPECT_EQ(GlobalReal("retinadesktop"), 0);
    EXPECT_EQ(GlobalReal("retina"), 1);
    EXPECT_EQ(GlobalReal("fullscreen"), 0);
    EXPECT_EQ(GlobalReal("songPlaying"), 1);
    EXPECT_EQ(GlobalReal("useGPGS"), 1);
    EXPECT_EQ(Global("androidBuild").Text(), "amazon");
    EXPECT_NEAR(CallBuiltIn("audio_get_master_gain", {0}).Real(), 0.8, 1e-6);
    EXPECT_EQ(g_RoomIndex, res::Menu);
}

TEST_F(StartUpTest, TheDisplayWidthPicksTheScale)
{
    struct Case
    {
        int width, height;
        // The rows sit on both sides of each limit: the scale goes from 1.25 to 1.5 at a width of
        // 1440, and to 2 above 2200. In portrait the two window factors change places: 1080 * 0.9
        // = 972 and 1920 * 0.65 = 1248.
        double rmultBase, retinadesktop, windowX, windowY;
    } cases[] = {
        {1439, 900, 1.25, 0, 1439 * 0.65, 900 * 0.9},
        {1440, 900, 1.5, 0, 1440 * 0.65, 900 * 0.9},
        {2200, 1200, 1.5, 0, 2200 * 0.65, 1200 * 0.9},
        {2201, 1200, 2, 1, 2201 * 0.65, 1200 * 0.9},
        {1000, 1000, 1.25, 0, 650, 900},  // square: the landscape rule
        {1080, 1920, 1.25, 0, 972, 1248}, // portrait
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        SetDisplaySize(c.width, c.height);
        StartUpInMenu();
        EXPECT_EQ(GlobalReal("rmultBase"), c.rmultBase);
        EXPECT_EQ(GlobalReal("retinadesktop"), c.retinadesktop);
        EXPECT_DOUBLE_EQ(GlobalReal("windowXSize"), c.windowX);
        EXPECT_DOUBLE_EQ(GlobalReal("windowYSize"), c.windowY);
        // GoogleTest calls SetUp once per test, not per row, so each row resets the fixture
        // itself. The SetUp after the last row leaves a live fixture for the framework's own
        // TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(StartUpTest, OtherPlatformsTakeTheirRows)
{
    struct Case
    {
        int osType, height;
        // A smallPhone of -1 marks a row where that global is not checked. The width stays at
        // 1000, so only the platform type and the height tell the rows apart.
        double retina, rmult, smallPhone;
    } cases[] = {
        {3, 1900, 0, 1, -1},   {3, 1901, 1, 2.5, -1}, {3, 2401, 1, 3.325, -1}, {4, 800, 0, 0.65, 1},
        {4, 1000, 0, 0.75, 1}, {4, 1440, 0, 1, 1},    {4, 2000, 1, 1.5, 1},    {4, 2400, 1, 1.8, 0},
        {4, 2401, 1, 2, 0},    {5, 1080, 0, 1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.osType << " " << c.height);
        SetOSType(c.osType);
        SetDisplaySize(1000, c.height);
        StartUpInMenu();
        EXPECT_EQ(GlobalReal("retina"), c.retina);
        EXPECT_EQ(GlobalReal("rmult"), c.rmult);
        EXPECT_EQ(GlobalReal("retinadesktop"), 0);
        if (c.smallPhone >= 0)
        {
            EXPECT_EQ(GlobalReal("smallPhone"), c.smallPhone);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(StartUpTest, TheFourScoreBoardsAreRegisteredInOrderWithTheStoreClient)
{
    StartInMenu();
    void* library = dlopen(QB_FAKE_STORE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto control = reinterpret_cast<FakeStore_Control_t>(dlsym(library, "FakeStore_Control"));
    ASSERT_NE(control, nullptr);
    FakeStoreControl& fake = *control();
    fake = FakeStoreControl{};
    g_Steam = SteamBindingContext{};
    g_Steam.libraryName = QB_FAKE_STORE;
    g_Steam.programFolder = dir_.string();
    g_GameHeader.steamAppId = 480;
    Steam_Init();
    ASSERT_TRUE(Steam_IsInitialised());
    // Calls made while the client was initialising are dropped, leaving only those of the start-up
    // below.
    fake.calls.clear();

    GoToRoomNow(res::Init); // the start-up runs again, now with a client
    std::vector<std::string> creates;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    for (const std::string& call : fake.calls)
        if (call.rfind("FindOrCreateLeaderboard ", 0) == 0) creates.push_back(call);
    EXPECT_EQ(creates, (std::vector<std::string>{"FindOrCreateLeaderboard Flight A Scores",
                                                 "FindOrCreateLeaderboard Flight B Scores",
                                                 "FindOrCreateLeaderboard Flight C Scores",
                                                 "FindOrCreateLeaderboard Flight X Scores"}));
    EXPECT_EQ(fake.createdShapes, (std::vector<std::pair<int, int>>(4, {2, 1})));

    // The client shuts down while its library is still loaded, and fake must not be touched after
    // dlclose because it refers to an object obtained from that library.
    Steam_Shutdown();
    g_Steam = SteamBindingContext{};
    g_GameHeader.steamAppId = 0;
    dlclose(library);
}

} // namespace
