// The drag-and-drop actions that need the shell.

#include "runner/ActionShell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "assets/Font.h"
#include "assets/Text.h"
#include "graphics/TexturePageEntry.h"
#include "runner/HighScore.h"
#include "runner/InputState.h"
#include "runner/WindowGeometry.h"
#include "tests/assets/FontFixtures.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/runner/InputStep.h"
#include "tests/support/BuiltInCall.h"
#include "world/Room.h"

namespace
{

// The high-score table drawn by the action stands in a 200-pixel box at the
// middle of the run room.
class ActionHighscoreTest : public graphicstest::RecordingDeviceTest
{
  protected:
    // The base fixture comes first because it provides the recording device that the texture page
    // below is made on. The table is cleared before Ada's entry, so her row is the one entry the
    // test itself sets, and the font is loaded before it is selected as font 0.
    void SetUp() override
    {
        RecordingDeviceTest::SetUp();
        HighScore_ResetState();
        HighScore_Clear();
        HighScore_SetEntry(1, "Ada", 12345);
        Font_Init();
        GR_Text_Shutdown();
        const int32_t page = GR_Texture_Create(128, 64, false);
        fonts_ = fonttest::FontContainer({fonttest::CellFont("fCells", ' ', 'z', 6)});
        ASSERT_TRUE(fonttest::LoadFonts(fonts_, page));
        GR_Text_SetFont(0);
        room_.width = 640;
        room_.height = 480;
        // The action finds its box through this global, so room_ has to have its size before a
        // test calls it.
        g_RunRoom = &room_;
    }
    // g_RunRoom points at a member of this fixture, so it is cleared before the fixture goes away.
    // The rest is undone before the base class takes down the device.
    void TearDown() override
    {
        g_RunRoom = nullptr;
        GR_Text_Shutdown();
        Font_Init();
        TexturePageEntries_Free();
        HighScore_ResetState();
        RecordingDeviceTest::TearDown();
    }

    std::vector<uint8_t> fonts_;
    CRoom room_;
};

TEST_F(ActionHighscoreTest, TheTableFillsTheBoxAtTheMiddleOfTheRoom)
{
    // The centre of a 640 by 480 room is (320, 240). Going 100 pixels each way gives left 220, top
    // 140, right 420 and bottom 340, the box passed to the direct draw. The eleven zero arguments
    // do not move it.
    graphicstest::ExpectSameVertices(
        *device_, "table",
        [] { CallBuiltIn(F_ActionHighscoreShow, std::vector<HeldValue>(11, HeldValue(0))); },
        [] { HighScore_Draw(220, 140, 420, 340); });

    CallBuiltIn(F_ActionHighscoreShow, std::vector<HeldValue>(11, HeldValue(0)));
    const std::vector<VertexPCT> drawn = graphicstest::DrawnVertices(*device_);
    ASSERT_FALSE(drawn.empty());
    // The extremes start from the first vertex, which is why an empty drawing has to stop the test
    // above.
    float left = drawn[0].x, right = drawn[0].x, top = drawn[0].y, bottom = drawn[0].y;
    for (const VertexPCT& v : drawn)
    {
        left = std::min(left, v.x), right = std::max(right, v.x);
        top = std::min(top, v.y), bottom = std::max(bottom, v.y);
    }
    EXPECT_GE(left, 220);
    EXPECT_LT(left, 230);
    EXPECT_NEAR(right, 420, 6); // the values end at the box's right edge
    EXPECT_GE(top, 140);
    EXPECT_LE(bottom, 340);
    EXPECT_GT(bottom, 140 + 9 * 20); // the tenth row starts 180 below the first
}

TEST_F(ActionHighscoreTest, DrawHighscoreSpacesTenRowsAlike)
{
    // Scores run from 0 to 9, so each value is a single digit and the vertex count per row stays
    // fixed.
    for (int place = 1; place <= kHighScorePlaces; ++place)
        HighScore_SetEntry(place, "a", place - 1);
    // Each row is one name glyph and one value glyph: 2 quads, 12 vertices.
    CallBuiltIn(F_DrawHighscore, {0, 0, 100, 105});
    const std::vector<VertexPCT> drawn = graphicstest::DrawnVertices(*device_);
    ASSERT_EQ(drawn.size(), 10u * 12u);
    // Vertex row * 12 is the first one of its row. The box is 105 high, and a tenth of that is
    // 10.5, yet the expected step is 10: row height is a whole number of pixels.
    for (int row = 1; row < 10; ++row)
        EXPECT_FLOAT_EQ(drawn[row * 12].y - drawn[(row - 1) * 12].y, 10) << row;
}

TEST(ActionShellTest, IfMouseCountsHeldAndJustReleasedButtons)
{
    Input_ResetState();
    InputStep();
    // Answers are compared as reals, 1 for yes and 0 for no. Button messages are followed by an
    // InputStep before the next question, since the step is what brings them into the state being
    // asked about.
    const auto ask = [](int button) { return CallBuiltIn(F_ActionIfMouse, {button}).Real(); };
    EXPECT_EQ(ask(0), 1); // nothing held
    EXPECT_EQ(ask(1), 0);
    IO_ButtonDownMessage(1, 0, 0);
    InputStep();
    EXPECT_EQ(ask(1), 1);
    EXPECT_EQ(ask(2), 0);
    EXPECT_EQ(ask(-1), 0);
    IO_ButtonUpMessage(1, 0, 0);
    InputStep();
    EXPECT_EQ(ask(1), 1); // released in this step
    InputStep();
    EXPECT_EQ(ask(1), 0);
    Input_ResetState();
}

TEST(ActionShellTest, FullscreenSetsOrSwitches)
{
    const struct
    {
        // Mode 1 leaves full screen and 2 enters it. Mode 0 switches, so it is tried from both
        // states.
        int mode;
        bool before, after;
    } cases[] = {{1, true, false}, {2, false, true}, {0, false, true}, {0, true, false}, {7, true, false}};
    for (const auto& c : cases)
    {
        Window_SetFullScreen(c.before);
        CallBuiltIn(F_ActionFullscreen, {c.mode});
        EXPECT_EQ(Window_IsFullScreen(), c.after) << c.mode;
    }
    // The window state is global and would otherwise carry over into later tests.
    Window_SetFullScreen(false);
}

} // namespace
