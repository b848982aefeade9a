// The adapter table and the display operations on the recording driver's
// fixed desktop: the desktop mode is listed and never changed.

#include "graphics/DisplayAdapters.h"

#include <gtest/gtest.h>

#include "graphics/GraphicsDevice.h"
#include "tests/graphics/GraphicsTestSupport.h"

namespace
{

class DisplayAdaptersTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        graphicstest::ResetGraphics();
        g_GraphicsDevice.d3d = gfx::CreateRecordingDriver();
        Display_EnumerateAdapters();
    }
    void TearDown() override
    {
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
    EXPECT_EQ(Display_FindMode(4000, 3000), holding); // none holds it: the nearest area
    Display_ClearAdapters();
    EXPECT_EQ(Display_FindMode(640, 480), nullptr);
}

TEST_F(DisplayAdaptersTest, ModesAreTestedAgainstTheListAndNeverChanged)
{
    struct Case
    {
        int32_t width, height, frequency, bits;
        bool listed;
    } cases[] = {
        {1920, 1080, 60, 32, true},  {0, 0, 0, 0, true},       {-1, -1, -1, 32, true},
        {1920, 1080, 75, 32, false}, {1280, 720, 0, 0, false}, {0, 0, 0, 16, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Display_TestMode(c.width, c.height, c.frequency, c.bits), c.listed)
            << c.width << "x" << c.height << "@" << c.frequency << " " << c.bits;
        EXPECT_FALSE(Display_ChangeMode(c.width, c.height, c.frequency, c.bits));
    }
    EXPECT_FALSE(Display_SetSize(0, 0));
    EXPECT_FALSE(Display_SetFrequency(60));
    EXPECT_FALSE(Display_SetColourDepth(32));
}

TEST_F(DisplayAdaptersTest, AntialiasLevelsChooseTheSwapEffect)
{
    struct Case
    {
        int32_t level;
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
