// Pictures of the game as a player sees it: the title menu, flight A on its
// way and the finished tally, drawn by the headless GL device into a
// 1280 x 720 and a 1920 x 1080 window and written as PNG files into the
// build's screens folder (the larger ones named with their size). Each must
// show a picture, not one flat colour. Skipped where no GL context can be
// made.

#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "assets/PngWriter.h"
#include "game/GameUnit.h"
#include "graphics/GraphicsDevice.h"
#include "platform/gfx/GLDevice.h"
#include "tests/game/support/GameHarness.h"
#include "tests/graphics/GraphicsTestSupport.h"

namespace
{

// The game's window is 0.65 of the display's width by 0.9 of its height,
// cut to whole pixels: 1280.5 x 720 and 1920.1 x 1080.
struct WindowSize
{
    int displayWidth, displayHeight;
    uint32_t width, height;
    const char* suffix; // of the pictures' names
};
constexpr WindowSize kWindowSizes[] = {{1970, 800, 1280, 720, ""}, {2954, 1200, 1920, 1080, "-1920x1080"}};

class ScreenshotsTest : public gametest::GameHarness, public ::testing::WithParamInterface<WindowSize>
{
  protected:
    void SetUp() override
    {
        GameHarness::SetUp();
        SetDisplaySize(GetParam().displayWidth, GetParam().displayHeight);
    }
    void TearDown() override
    {
        GR_Shutdown();
        GR_SetDriverFactory(gfx::CreateRecordingDriver);
        GameHarness::TearDown();
    }

    // Runs n steps; only the last few draw, which is all a picture needs
    // (the game's steps are what bring it there).
    void RunThenDraw(int n)
    {
        constexpr int kDrawn = 5;
        CallBuiltIn("draw_enable_drawevent", {false});
        Steps(n - kDrawn);
        CallBuiltIn("draw_enable_drawevent", {true});
        Steps(kDrawn);
    }

    // Starts the game on the GL device; false where there is none.
    bool StartOnGL()
    {
        GR_Shutdown(); // a device an earlier game left would be kept
        GR_SetDriverFactory(gfx::CreateGLDriver);
        Start();
        return dynamic_cast<gfx::GLDevice*>(GR_D3DDevice()) != nullptr;
    }

    // The picture of the last frame as a PNG file of the screens folder; it
    // is the window's size and has more than one colour.
    void Save(const std::string& stem)
    {
        const uint32_t wide = GetParam().width, high = GetParam().height;
        const std::string name = stem + GetParam().suffix + ".png";
        uint32_t width = 0;
        const std::vector<uint32_t> pixels = graphicstest::BackBufferPixels(&width);
        ASSERT_EQ(width, wide);
        ASSERT_EQ(pixels.size(), size_t{wide} * high);
        std::vector<uint8_t> rgba;
        rgba.reserve(pixels.size() * 4);
        std::unordered_set<uint32_t> colours;
        for (uint32_t argb : pixels)
        {
            const uint32_t rgb = argb & 0xFFFFFF;
            colours.insert(rgb);
            rgba.insert(rgba.end(), {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 0xFF});
        }
        EXPECT_GT(colours.size(), 1u) << name << " is blank";
        const std::vector<uint8_t> png = PNG_Encode(rgba.data(), int(wide), int(high));
        ASSERT_FALSE(png.empty());
        std::filesystem::create_directories(QB_SCREENS_DIR);
        std::ofstream(std::filesystem::path(QB_SCREENS_DIR) / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
};

TEST_P(ScreenshotsTest, TheTitleMenu)
{
    if (!StartOnGL()) GTEST_SKIP() << "no headless OpenGL 3.3 context";
    // The menu's black cover is gone after 300 steps.
    RunThenDraw(320);
    ASSERT_EQ(g_RoomIndex, res::Menu);
    Save("title");
}

TEST_P(ScreenshotsTest, FlightAOnItsWay)
{
    if (!StartOnGL()) GTEST_SKIP() << "no headless OpenGL 3.3 context";
    SetGlobal("game", 1);
    GoToRoomNow(res::gameA);
    RunThenDraw(599); // the room's first step was the change
    ASSERT_EQ(g_RoomIndex, res::gameA);
    Save("flight");
}

TEST_P(ScreenshotsTest, TheFinishedTally)
{
    if (!StartOnGL()) GTEST_SKIP() << "no headless OpenGL 3.3 context";
    // Flight A with every bonus earned: all rows, the total and the credits.
    const std::pair<const char*, double> results[] = {{"game", 1},       {"points", 12345}, {"fuelcount", 95},
                                                      {"resources", 10}, {"humans", 1},     {"threat", 0},
                                                      {"undamaged", 1},  {"finalscore", 0}};
    for (const auto& [name, value] : results)
        SetGlobal(name, value);
    GoToRoomNow(res::FinalScore);
    // Until the credits, the last of it, are typed out whole.
    const GameVar typed = InstanceVar("chr_"), text = InstanceVar("text_to_draw");
    auto creditsTyped = [&]
    {
        const std::vector<CInstance*> credits = Instances(res::oCredits);
        if (credits.empty()) return false;
        const ScriptValue& shown = ::Var(credits[0], text);
        return Real(::Var(credits[0], typed)) >= double(std::string(shown.GetText()).size());
    };
    CallBuiltIn("draw_enable_drawevent", {false});
    for (int steps = 0; !creditsTyped() && steps < 2000; ++steps)
        Steps(1);
    ASSERT_TRUE(creditsTyped());
    RunThenDraw(5);
    ASSERT_EQ(g_RoomIndex, res::FinalScore);
    Save("ending");
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenshotsTest, ::testing::ValuesIn(kWindowSizes),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
