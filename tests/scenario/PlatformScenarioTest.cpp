// The platform calls a game makes, through the runner's own start-up and
// frames: sign-in and achievements that change nothing, the GUI size and the
// application surface set at creation, a pause seen for one step after the
// window lost the focus, and a link button opening its address in a stub
// browser.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/AppSurface.h"
#include "platform/Headless.h"
#include "runner/MainLoop.h"
#include "runner/MessagePump.h"
#include "runner/StartUp.h"
#include "services/AchievementCache.h"
#include "services/OpenUrl.h"
#include "services/PlatformEvents.h"
#include "tests/platform/EnvironmentValue.h"
#include "tests/support/BuiltInCall.h"
#include "tests/support/PackedGameTest.h"
#include "tests/support/StubLauncher.h"
#include "tools/pack/GameData.h"

namespace
{

struct Calls
{
    std::vector<double> atCreate;
    std::vector<double> paused; // os_is_paused, one per step
} g_Calls;

void MenuCreate(CInstance*, CInstance*)
{
    std::vector<double>& out = g_Calls.atCreate;
    out.push_back(CallBuiltIn("achievement_login").Real());
    out.push_back(CallBuiltIn("achievement_login_status").Real());
    out.push_back(CallBuiltIn("achievement_post", {"first_flight", 100}).Real());
    out.push_back(CallBuiltIn("achievement_post_score", {"distance", 1234}).Real());
    out.push_back(CallBuiltIn("achievement_show_achievements").Real());
    out.push_back(CallBuiltIn("achievement_show_leaderboards").Real());
    out.push_back(CallBuiltIn("achievement_logout").Real());
    CallBuiltIn("display_set_gui_size", {640, 360});
    CallBuiltIn("application_surface_enable", {0});
    out.push_back(CallBuiltIn("display_get_gui_width").Real());
    out.push_back(CallBuiltIn("display_get_gui_height").Real());
    out.push_back(CallBuiltIn("application_surface_is_enabled").Real());
}

void MenuStep(CInstance*, CInstance*)
{
    g_Calls.paused.push_back(CallBuiltIn("os_is_paused").Real());
}

CodeTableEntry g_CodeTable[] = {
    {"qbl_Object_oMenu_Create_0", MenuCreate, nullptr},
    {"qbl_Object_oMenu_Step_0", MenuStep, nullptr},
};

pack::Game MenuGame()
{
    constexpr int kCreate = 0, kStep = 3;
    pack::Object menu{.name = "oMenu"};
    menu.events[kCreate] = {{0, 0}};
    menu.events[kStep] = {{0, 1}};
    pack::Game game;
    game.header.gameName = "lantern";
    game.objects = {menu};
    game.rooms = {pack::Room{.name = "rMenu",
                             .speed = 30,
                             .instances = {pack::RoomInstance{.x = 0, .y = 0, .object = 0, .id = 100001}}}};
    return game;
}

class PlatformScenarioTest : public packedtest::PackedGameTest
{
  protected:
    void SetUp() override
    {
        PackedGameTest::SetUp();
        UseCodeTable(g_CodeTable);
        g_Calls = Calls{};
        g_PauseEvent = {};
        dataHome_ = std::make_unique<EnvironmentValue>("XDG_DATA_HOME", dir_.c_str());
    }
    void TearDown() override
    {
        g_Running = false;
        OpenUrl_SetLauncherCommand(nullptr);
        AppSurface_Reset();
        PackedGameTest::TearDown();
        dataHome_.reset();
    }

    std::unique_ptr<EnvironmentValue> dataHome_;
    EnvironmentValue browser_{"BROWSER", nullptr};
};

TEST_F(PlatformScenarioTest, TheGamesPlatformCallsWorkThroughItsFrames)
{
    Write(pack::PackGame(MenuGame()));
    Platform_SetHeadless(false);
    ASSERT_TRUE(StartUp());
    EnterMainLoop();

    // Nothing signs in or is sent; the GUI is the size asked for and the
    // application surface is off.
    EXPECT_EQ((std::vector<double>{0, 0, 0, 0, 0, 0, 0, 640, 360, 0}), g_Calls.atCreate);
    EXPECT_TRUE(g_AchievementCache.entries.empty());

    // The window loses the focus to another program between two frames.
    MainLoop_RunFrames(2);
    SetPauseEventPending();
    MainLoop_RunFrames(3);
    ASSERT_EQ(5u, g_Calls.paused.size());
    EXPECT_EQ((std::vector<double>{0, 0, 1, 0, 0}), g_Calls.paused);

    // A link button: the address reaches the browser as one argument.
    const StubLauncher browser(dir_);
    OpenUrl_SetLauncherCommand(browser.Program().c_str());
    const std::string url = "https://example.org/lantern?from=menu&lang=en";
    for (const char* name : {"url_open", "url_open_ext"})
    {
        std::vector<HeldValue> args = {url.c_str(), "_blank"};
        if (std::string(name) == "url_open") args.pop_back();
        EXPECT_EQ(0.0, CallBuiltIn(name, args).Real()) << name;
        EXPECT_EQ(std::vector<std::string>{url}, browser.TakeArguments()) << name;
    }
}

} // namespace
