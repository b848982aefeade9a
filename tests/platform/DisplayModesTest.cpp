// Display modes through SDL's dummy video driver (one display with one
// mode), and the desktop mode given back when the window goes away.

#include "platform/window/DisplayModes.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gfx/GfxDevice.h"
#include "platform/window/PlatformWindow.h"
#include "tests/platform/RecordedDisplayModes.h"

namespace
{

class DisplayModesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (!Platform_StartVideo()) GTEST_SKIP() << "no SDL video driver";
        PlatformWindowDesc desc;
        desc.width = 320;
        desc.height = 240;
        ASSERT_TRUE(PlatformWindow_Create(desc));
    }
    void TearDown() override { PlatformWindow_Destroy(); }
};

TEST_F(DisplayModesTest, SdlListsTheWindowsDisplayModesAndSwitchesOnlyToOneOfThem)
{
    const std::vector<PlatformDisplayMode> modes = PlatformDisplayModes_List();
    ASSERT_FALSE(modes.empty());
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    const PlatformDisplayMode listed = modes.front();
    EXPECT_EQ(listed.width, desktop.w);
    EXPECT_EQ(listed.height, desktop.h);
    EXPECT_TRUE(listed.bitsPerPixel == 16 || listed.bitsPerPixel == 32) << listed.bitsPerPixel;

    PlatformDisplayMode unlisted = listed;
    unlisted.width += 7;
    EXPECT_FALSE(PlatformDisplayModes_Switch(unlisted));
    EXPECT_FALSE(PlatformDisplayModes_Switched());
    EXPECT_FALSE(PlatformWindow_IsFullScreen());

    ASSERT_TRUE(PlatformDisplayModes_Switch(listed));
    EXPECT_EQ(PlatformDisplayModes_Switched(), listed);
    auto* window = static_cast<SDL_Window*>(PlatformWindow_NativeHandle());
    const uint32_t fullScreenFlags = SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP;
    EXPECT_EQ(SDL_GetWindowFlags(window) & fullScreenFlags,
              uint32_t(SDL_WINDOW_FULLSCREEN)); // not the desktop's
    EXPECT_TRUE(PlatformWindow_IsFullScreen());

    PlatformWindow_SetFullScreen(false);
    EXPECT_FALSE(PlatformDisplayModes_Switched());
    EXPECT_EQ(SDL_GetWindowFlags(window) & fullScreenFlags, 0u);
}

// A mode change starts from the desktop mode the device interface reads and
// looks for the result among the listed modes, so the desktop must read
// alike in both; the dummy display tells no refresh rate.
TEST_F(DisplayModesTest, TheDesktopModeTheDriverReadsIsAListedMode)
{
    gfx::Driver* driver = gfx::CreateGLDriver();
    gfx::DisplayMode desktop;
    ASSERT_EQ(driver->GetAdapterDisplayMode(0, &desktop), gfx::Err::Ok);
    driver->Release();
    ASSERT_EQ(desktop.format, gfx::Format::X8R8G8B8);
    const PlatformDisplayMode asRead{int(desktop.width), int(desktop.height), 32, int(desktop.refreshRate)};
    const std::vector<PlatformDisplayMode> modes = PlatformDisplayModes_List();
    EXPECT_EQ(std::ranges::count(modes, asRead), 1)
        << asRead.width << "x" << asRead.height << "@" << asRead.refreshRate;
}

TEST_F(DisplayModesTest, WithoutAWindowNothingIsListedOrSwitched)
{
    const PlatformDisplayMode listed = PlatformDisplayModes_List().at(0);
    PlatformWindow_Destroy();
    EXPECT_TRUE(PlatformDisplayModes_List().empty());
    EXPECT_FALSE(PlatformDisplayModes_Switch(listed));
}

TEST_F(DisplayModesTest, DestroyingTheWindowGivesTheDesktopItsModeBack)
{
    displaytest::RecordedDisplayModes modes({{800, 600, 32, 60}});
    ASSERT_TRUE(PlatformDisplayModes_Switch({800, 600, 32, 60}));
    PlatformWindow_Destroy();
    EXPECT_EQ(modes.restores, 1);
    EXPECT_FALSE(PlatformDisplayModes_Switched());
}

} // namespace
