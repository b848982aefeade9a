// The adapter table and the display operations on the recording driver's
// desktop: alone it offers only its desktop mode; with recorded display
// modes in place a change switches the game full screen into the mode and
// leaving full screen gives the desktop its mode back.

#include "graphics/DisplayAdapters.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "graphics/FrameDraw.h"
#include "graphics/GraphicsDevice.h"
#include "platform/window/PlatformWindow.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/platform/RecordedDisplayModes.h"

namespace
{

// Checks the adapter table built from the driver, and the mode queries and changes that rest on
// it. The fixture installs a recording driver and enumerates, which gives one adapter with just
// its 1920 by 1080 desktop mode at 60 Hz. Tests that need more modes create a
// RecordedDisplayModes, which offers a list and notes the switches and restores asked of it.
// Driver version texts and antialias levels are checked at the end and need no mode list.
class DisplayAdaptersTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        graphicstest::ResetGraphics();
        // The driver must be in place before the enumeration, which fills the table from it.
        g_GraphicsDevice.d3d = gfx::CreateRecordingDriver();
        Display_EnumerateAdapters();
    }
    void TearDown() override
    {
        // The override is global, so one left set would change the desktop size that the next test
        // sees.
        Display_SetDesktopSizeOverride(std::nullopt);
        graphicstest::ResetGraphics();
    }
};

TEST_F(DisplayAdaptersTest, TheDriversAdapterWithItsDesktopMode)
{
    ASSERT_EQ(Display_Adapters().size(), 1u);
    const DisplayAdapter& adapter = Display_Adapters().front();
    EXPECT_STREQ(adapter.description, "Recording device");
    EXPECT_STREQ(adapter.deviceName, "display0");
    EXPECT_EQ(adapter.desktopWidth, 1920);
    EXPECT_EQ(adapter.desktopHeight, 1080);
    EXPECT_EQ(adapter.desktopBits, 32);
    EXPECT_EQ(adapter.desktopFrequency, 60);
    EXPECT_EQ(adapter.flags, 0u);
    ASSERT_EQ(adapter.modes.size(), 1u);
    EXPECT_EQ(Display_GetWidth(), 1920);
    EXPECT_EQ(Display_GetHeight(), 1080);
    EXPECT_EQ(Display_GetColourDepth(), 32);
    EXPECT_EQ(Display_GetFrequency(), 60);
}

TEST_F(DisplayAdaptersTest, ADesktopSizeOverrideReplacesTheDriversSizeUntilCleared)
{
    Display_SetDesktopSizeOverride(DesktopSize{2560, 1440});
    EXPECT_EQ(Display_GetWidth(), 2560);
    EXPECT_EQ(Display_GetHeight(), 1440);
    EXPECT_EQ(Display_GetFrequency(), 60); // only the size is fixed
    gfx::DisplayDefaults desktop = Display_DesktopDefaults();
    EXPECT_EQ(desktop.width, 2560u);
    EXPECT_EQ(desktop.height, 1440u);
    Display_SetDesktopSizeOverride(std::nullopt);
    EXPECT_EQ(Display_GetWidth(), 1920);
    EXPECT_EQ(Display_GetHeight(), 1080);
}

TEST_F(DisplayAdaptersTest, FindModeAnswersTheModeThatHoldsTheSizeOrTheNearestArea)
{
    const DisplayMode* holding = Display_FindMode(640, 480);
    ASSERT_NE(holding, nullptr);
    EXPECT_EQ(holding->width, 1920);
    // The one mode is smaller than 4000 x 3000 in both directions, so this takes the fallback and
    // must answer the same entry, not null.
    EXPECT_EQ(Display_FindMode(4000, 3000), holding); // none holds it: the nearest area
    // An empty table has no nearest mode either, so callers have to be ready for null.
    Display_ClearAdapters();
    EXPECT_EQ(Display_FindMode(640, 480), nullptr);
}

TEST_F(DisplayAdaptersTest, WithoutListedModesOnlyTheDesktopModeIsOffered)
{
    struct Case
    {
        // A field of zero or below keeps the current value, so 0, 0, 0, 0 asks for the desktop
        // mode itself. One field that differs is enough to refuse: 75 Hz in the fourth row, 16
        // bits in the last.
        int32_t width, height, frequency, bits;
        bool offered;
    } cases[] = {
        {1920, 1080, 60, 32, true},  {0, 0, 0, 0, true},       {-1, -1, -1, 32, true},
        {1920, 1080, 75, 32, false}, {1280, 720, 0, 0, false}, {0, 0, 0, 16, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "@" << c.frequency << " " << c.bits);
        EXPECT_EQ(Display_TestMode(c.width, c.height, c.frequency, c.bits), c.offered);
        // The desktop mode is the mode in force: asking for it changes nothing and succeeds.
        EXPECT_EQ(Display_ChangeMode(c.width, c.height, c.frequency, c.bits), c.offered);
        EXPECT_FALSE(Display_ModeSwitched());
    }
    EXPECT_TRUE(Display_SetSize(0, 0));
    EXPECT_TRUE(Display_SetFrequency(60));
    EXPECT_FALSE(Display_SetColourDepth(16));
    EXPECT_FALSE(g_GraphicsDevice.fullScreen);
}

// 800 x 600 is listed at 75 Hz with 32 bits and at 60 Hz with 16 bits, but not at the desktop's 60
// Hz with 32 bits; the cases below depend on that gap. The 24-bit mode stands last, so leaving it
// out does not shift the positions of the others.
const std::vector<PlatformDisplayMode> kOfferedModes = {
    {1920, 1080, 32, 60}, {1280, 720, 32, 60}, {800, 600, 32, 75}, {800, 600, 16, 60}, {640, 480, 24, 60},
};

TEST_F(DisplayAdaptersTest, TheDisplaysSixteenAndThirtyTwoBitModesAreListed)
{
    displaytest::RecordedDisplayModes modes(kOfferedModes);
    // The fixture enumerated before these modes were in place, so the table has to be built again
    // to list them.
    Display_EnumerateAdapters();
    const std::vector<DisplayMode>& listed = Display_Adapters().front().modes;
    ASSERT_EQ(listed.size(), 4u); // not the 24-bit one
    EXPECT_EQ(listed[2].width, 800);
    EXPECT_EQ(listed[2].refreshRate, 75);
    EXPECT_EQ(listed[3].bitsPerPixel, 16);
    EXPECT_EQ(listed[3].modeIndex, 3);
}

TEST_F(DisplayAdaptersTest, AChangeSwitchesToTheListedModeWithTheCurrentFieldsKept)
{
    struct Case
    {
        // Fields of zero or below are filled from the mode in force, 60 Hz and 32 bits, before the
        // list is searched. So 800 x 600 at 75 Hz with -1 bits finds the 32-bit mode, and with 0
        // Hz and 16 bits the 60 Hz one.
        int32_t width, height, frequency, bits;
        bool changed;
        PlatformDisplayMode switchedTo; // when a switch is asked of the display
    } cases[] = {
        {1280, 720, 0, 0, true, {1280, 720, 32, 60}},
        {800, 600, 75, -1, true, {800, 600, 32, 75}},
        {800, 600, 0, 16, true, {800, 600, 16, 60}},
        {800, 600, 0, 0, false, {}},   // 800 x 600 at the current 60 Hz and 32 bits is not listed
        {640, 480, 60, 24, false, {}}, // only 16 and 32 bits are offered
        {1234, 567, 0, 0, false, {}},
        {0, 0, 0, 0, true, {}}, // the mode in force: nothing to switch
        {1920, 1080, 60, 32, true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "@" << c.frequency << " " << c.bits);
        // A new recorder for each case, so that neither the list of switches nor the mode switched
        // to carries over from the case before.
        displaytest::RecordedDisplayModes modes(kOfferedModes);
        // This flag is a global outside the recorder, and a case that switched has left it true.
        g_GraphicsDevice.fullScreen = false;
        EXPECT_EQ(Display_TestMode(c.width, c.height, c.frequency, c.bits), c.changed);
        EXPECT_TRUE(modes.switches.empty()); // a test switches nothing
        EXPECT_EQ(Display_ChangeMode(c.width, c.height, c.frequency, c.bits), c.changed);
        // Rows without a switch leave switchedTo empty, so a width of 0 marks them. This separates
        // a change that succeeds with nothing to do from one that reaches the display.
        const bool switched = c.switchedTo.width != 0;
        ASSERT_EQ(modes.switches.size(), switched ? 1u : 0u);
        EXPECT_EQ(Display_ModeSwitched(), switched);
        EXPECT_EQ(g_GraphicsDevice.fullScreen, switched);
        if (!switched) continue;
        EXPECT_EQ(modes.switches[0], c.switchedTo);
        // The size, rate and depth now in force must be those of the new mode, without another
        // enumeration.
        EXPECT_EQ(Display_GetWidth(), c.switchedTo.width);
        EXPECT_EQ(Display_GetHeight(), c.switchedTo.height);
        EXPECT_EQ(Display_GetFrequency(), c.switchedTo.refreshRate);
        EXPECT_EQ(Display_GetColourDepth(), c.switchedTo.bitsPerPixel);
    }
}

TEST_F(DisplayAdaptersTest, ARefusedSwitchLeavesTheDesktopAsItWas)
{
    displaytest::RecordedDisplayModes modes(kOfferedModes);
    modes.refuseSwitches = 1;
    // 1280 x 720 is in the offered list, so the failure can come only from the display's own
    // refusal. Neither the switched mark nor the full-screen flag may stay set after it.
    EXPECT_FALSE(Display_SetSize(1280, 720));
    EXPECT_FALSE(Display_ModeSwitched());
    EXPECT_FALSE(g_GraphicsDevice.fullScreen);
    EXPECT_EQ(Display_GetWidth(), 1920);
}

TEST_F(DisplayAdaptersTest, LeavingFullScreenGivesTheDesktopItsModeBackOnce)
{
    displaytest::RecordedDisplayModes modes(kOfferedModes);
    ASSERT_TRUE(Display_SetSize(1280, 720));
    PlatformWindow_SetFullScreen(true); // a reset into full screen keeps the mode
    EXPECT_EQ(modes.restores, 0);
    EXPECT_TRUE(Display_ModeSwitched());
    PlatformWindow_SetFullScreen(false);
    EXPECT_EQ(modes.restores, 1);
    EXPECT_FALSE(Display_ModeSwitched());
    EXPECT_EQ(Display_GetWidth(), 1920);
    // The restore cleared the switched mark, so leaving full screen again must not ask the display
    // a second time.
    PlatformWindow_SetFullScreen(false);
    EXPECT_EQ(modes.restores, 1);
}

// Stands in for a display that says when it gets its mode back.
class AnnouncedRestore : public displaytest::RecordedDisplayModes
{
  public:
    AnnouncedRestore() : RecordedDisplayModes(kOfferedModes) {}
    // A death test matches its pattern against the child's standard error, so the message has to
    // go there.
    void RestoreDesktopMode() override { std::cerr << "desktop mode restored" << std::endl; }
};

TEST_F(DisplayAdaptersTest, AGameThatExitsInASwitchedModeGivesTheDesktopItsModeBack)
{
    // In this style the child process runs the test again from its start, fixture included,
    // instead of carrying on from a fork of this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit does not destroy local objects, so the recorder is still alive while the exit
    // handlers run. The message must therefore come from work done at process exit, not from a
    // destructor at the end of the block.
    EXPECT_EXIT(
        {
            AnnouncedRestore modes;
            Display_SetSize(1280, 720);
            std::exit(1); // as a fatal error ends the process
        },
        testing::ExitedWithCode(1), "desktop mode restored");
}

TEST(DisplayDriverVersionTest, TheDriversNumbersFollowTheInterfaceVersion)
{
    // Packs four 16-bit parts with the product highest: 23.2.1 is 23, 2, 1 and a build of 0. The
    // shifts are done unsigned, since a product of 65535 reaches the sign bit.
    auto version = [](uint64_t product, uint64_t major, uint64_t minor, uint64_t build)
    { return int64_t(product << 48 | major << 32 | minor << 16 | build); };
    struct Case
    {
        const char* text;
        // The interface's own number is passed over even when words stand before it, and the next
        // dotted number is read up to the first character that does not belong to it, so
        // "23.2.1-1" gives 23.2.1. A part such as "05" is decimal 5. With no later number, the
        // interface's own is used, and empty or null text gives 0.
        int64_t expected;
    } cases[] = {
        {"4.5 (Core Profile) Mesa 23.2.1-1ubuntu3.1~22.04.2", version(23, 2, 1, 0)},
        {"4.6.0 NVIDIA 535.104.05", version(535, 104, 5, 0)},
        {"OpenGL ES 3.2 Mesa 24.0.5", version(24, 0, 5, 0)},
        {"4.6 build 31.0.101.2125", version(31, 0, 101, 2125)},
        {"3.3", version(3, 3, 0, 0)},                          // no driver numbers: the interface's
        {"4.6 Driver 99999.1.2.3.4", version(65535, 1, 2, 3)}, // parts held to 16 bits, four at most
        {"4.6 (Compatibility Profile) llvmpipe", version(4, 6, 0, 0)},
        {"", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Display_DriverVersionOf(c.text), c.expected) << (c.text ? c.text : "null");
}

TEST_F(DisplayAdaptersTest, ADriverThatTellsNothingOfItselfHasNoVersionOrIdentifier)
{
    const DisplayAdapter& adapter = Display_Adapters().front();
    // Zero is also what empty or null version text gives, so it stands for an unknown version.
    EXPECT_EQ(adapter.driverVersion, 0);
    const AdapterGuid none;
    EXPECT_EQ(std::memcmp(&adapter.deviceIdentifier, &none, sizeof none), 0);
}

TEST_F(DisplayAdaptersTest, AntialiasLevelsChooseTheSwapEffect)
{
    struct Case
    {
        int32_t level;
        // A level that is not accepted turns antialiasing off instead of moving to a near one: 3
        // gives 0, not 2, and 32 gives 0, not 16. The swap effect follows the outcome, 1 with
        // multisampling and 3 without.
        uint32_t multiSample, swapEffect;
    } cases[] = {{2, 2, 1}, {16, 16, 1}, {3, 0, 3}, {0, 0, 3}, {32, 0, 3}};
    for (const Case& c : cases)
    {
        Display_SetAntialias(c.level);
        EXPECT_EQ(g_GraphicsDevice.multiSampleType, c.multiSample) << c.level;
        EXPECT_EQ(g_GraphicsDevice.swapEffect, c.swapEffect) << c.level;
    }
    Display_SetVSync(true);
    EXPECT_TRUE(g_GraphicsDevice.vsync);
}

} // namespace
