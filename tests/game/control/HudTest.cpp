// The flight controller's display: the in-flight layout and gauges at a
// known screen, the pause overlay's inventory panel, and the phone builds'
// touch controls and touch menu, pinned through the draw built-ins it calls.

#include <string>
#include <vector>

#include "core/ScriptArray.h"
#include "tests/game/control/FlightControllerFixture.h"
#include "tests/game/support/ScriptSpy.h"
#include "tests/support/DrawRecorder.h"

// Runs the controller's draw event directly, one frame at a time, and checks the list of draw
// calls it makes. SetUp enters a flight and fills in the layout values by hand, so that positions
// can be worked out from a known window and scale. A test changes a few controller, lander or
// global variables, calls Draw or DrawWithFonts, and filters the recorded calls by sprite or text.
// Some tests also check variables that the drawing itself changes, such as controlsAlpha and
// clickCount.
void qbl_Object_oController_Draw_64(CInstance* self, CInstance* other);

namespace
{

using gametest::ScriptSpy;

constexpr double kWindowWidth = 1248, kWindowHeight = 972, kHudScale = 1.35;

class HudTest : public gametest::FlightControllerTest
{
  protected:
    // The display must be switched on after GiveCreationValues, which hides it. The window's size
    // goes into the view port and the whole screen's into screen_width and screen_height, so a
    // test can tell which of them a position comes from.
    void SetUp() override
    {
        FlightControllerTest::SetUp();
        EnterFlight();
        GiveCreationValues();
        lander_ = AddLander();
        // A windowed 1920 x 1080 display, as creation lays it out.
        Set(controller_, BuiltInVar("view_wport"), kWindowWidth, 0);
        Set(controller_, BuiltInVar("view_hport"), kWindowHeight, 0);
        SetGlobal("rmult", kHudScale);
        SetGlobal("points", 0.0);
        SetCtl("uivisible", 1);
        SetCtl("screen_width", 1920);
        SetCtl("screen_height", 1080);
        SetCtl("cellSize", kHudScale * 0.5);
        SetCtl("barPosY", kWindowHeight - 44 * kHudScale);
        SetCtl("boxPosY", kWindowHeight - 47 * kHudScale);
        SetCtl("titlePosY", kWindowHeight - 70 * kHudScale);
        SetCtl("barGraphic", res::sBarBoxRetina);
        SetCtl("cellGraphic", res::sBarCellRetina);
        SetCtl("pulseGraphic", res::sBarPulseRetina);
        for (const char* zero :
             {"fuelalpha", "o2alpha", "scorealpha", "tutcompass", "tutcompass2", "tutcontrols"})
            SetCtl(zero, 0);
        for (const char* edge : {"edgewarn_n", "edgewarn_e", "edgewarn_s", "edgewarn_w"})
            Of(lander_, edge) = ScriptValue::Real(0);
    }

    // One frame of the display with the font choosers held back.
    std::vector<DrawCall> Draw()
    {
        ScriptSpy fonts({"ChooseFontQuestrial", "ChooseFontMichroma", "ChooseFontQuestrialMedium"});
        return DrawWithFonts();
    }
    std::vector<DrawCall> DrawWithFonts()
    {
        DrawRecorder recorder;
        qbl_Object_oController_Draw_64(controller_, controller_);
        return recorder.Calls();
    }

    // Matches by the start of the name, so the longer draw_sprite variants count too. In the calls
    // returned, numbers 2 and 3 are the position, 4 and 5 the scales and 8 the alpha.
    static std::vector<DrawCall> SpritesOf(const std::vector<DrawCall>& calls, int sprite)
    {
        std::vector<DrawCall> found;
        for (const DrawCall& call : calls)
            if (call.name.rfind("draw_sprite", 0) == 0 && Int(call.args.at(0)) == sprite)
                found.push_back(call);
        return found;
    }

    // Fuel cells (left half) and oxygen cells (right half) drawn.
    std::pair<int, int> CellsDrawn()
    {
        int fuel = 0, oxygen = 0;
        for (const DrawCall& cell : SpritesOf(Draw(), res::sBarCellRetina))
            (cell.Number(2) < kWindowWidth / 2 ? fuel : oxygen) += 1;
        return {fuel, oxygen};
    }

    // The texts drawn with the horizontal alignment in force at each.
    struct ShownText
    {
        std::string text;
        double x, y;
        int font;
        double colour;
        int halign;
        bool operator==(const ShownText&) const = default;
    };
    // Font and colour come with each recorded call, but the alignment does not, so it is followed
    // through the draw_set_halign calls. It is -1 until the first of them.
    static std::vector<ShownText> TextsShown(const std::vector<DrawCall>& calls)
    {
        std::vector<ShownText> shown;
        int halign = -1;
        for (const DrawCall& call : calls)
            if (call.name == "draw_set_halign")
                halign = static_cast<int>(call.Number(0));
            else if (call.name == "draw_text")
                shown.push_back(
                    {call.Text(2), call.Number(0), call.Number(1), call.font, call.colour, halign});
        return shown;
    }

    // Writes column 0 of a two-dimensional script array, whose rows lie ARRAY_ROW_WIDTH elements
    // apart. Rows past the end of the list keep what they held.
    void FillGlobalColumn(const char* name, const std::vector<std::string>& rows)
    {
        ScriptValue& array = ::Global(GlobalVar(name));
        for (size_t row = 0; row < rows.size(); ++row)
            array.ElementForWrite(static_cast<int32_t>(row) * ARRAY_ROW_WIDTH) =
                ScriptValue::String(rows[row].c_str());
    }

    CInstance* lander_ = nullptr;
};

TEST_F(HudTest, InFlightLayoutOnAWindowedFullHdScreen)
{
    const std::vector<DrawCall> calls = Draw();
    const auto boxes = SpritesOf(calls, res::sBarBoxRetina);
    ASSERT_EQ(boxes.size(), 2u);
    // The oxygen box stands 126 * 1.35 = 170.1 in from the right edge: 1248 - 170.1 = 1077.9.
    const double boxAt[][2] = {{54, 908.55}, {1077.9, 908.55}};
    for (size_t k = 0; k < 2; ++k)
    {
        EXPECT_EQ(boxes[k].Number(1), 1);
        EXPECT_NEAR(boxes[k].Number(2), boxAt[k][0], 1e-9);
        EXPECT_NEAR(boxes[k].Number(3), boxAt[k][1], 1e-9);
        EXPECT_NEAR(boxes[k].Number(4), 0.675, 1e-12);
        EXPECT_NEAR(boxes[k].Number(5), 0.675, 1e-12);
    }
    const auto cells = SpritesOf(calls, res::sBarCellRetina);
    // In drawing order: fuel fills from the left and oxygen from the right, both in steps of 16 *
    // 1.35 = 21.6. The first fuel cell is 5.4 inside its box, as is the leftmost oxygen cell.
    const double cellXs[] = {59.4, 81, 102.6, 124.2, 145.8, 1169.7, 1148.1, 1126.5, 1104.9, 1083.3};
    ASSERT_EQ(cells.size(), std::size(cellXs));
    for (size_t k = 0; k < cells.size(); ++k)
    {
        EXPECT_NEAR(cells[k].Number(2), cellXs[k], 1e-9) << k;
        EXPECT_NEAR(cells[k].Number(3), 912.6, 1e-9) << k;
    }
    std::vector<std::string> drawn;
    for (const DrawCall& call : calls)
        if (call.name == "draw_text")
        {
            drawn.push_back(call.Text(2));
            if (call.Text(2) == "Score: 0")
            {
                EXPECT_NEAR(call.Number(0), 54, 1e-9);
                EXPECT_NEAR(call.Number(1), 54, 1e-9);
            }
            else
            {
                // The labels stand at titlePosY, 972 - 70 * 1.35 = 877.5.
                EXPECT_NEAR(call.Number(1), 877.5, 1e-9);
                EXPECT_NEAR(call.alpha, 0.4, 1e-6);
            }
        }
    EXPECT_EQ(drawn, (std::vector<std::string>{"Score: 0", "Fuel", "Oxygen"}));
    EXPECT_EQ(calls.back().name, "draw_set_colour");
}

TEST_F(HudTest, GaugesShowACellPerFifthReached)
{
    // A fifth of the full 250 is 50, and reaching it exactly lights the next cell, so fuel 50
    // shows two. The first cell differs between the gauges: fuel needs 0.5, so 0.49 shows none,
    // while oxygen shows one for anything above 0 tried here, even 0.0001.
    struct Case
    {
        double fuel, oxygen;
        int fuelCells, oxygenCells;
    } cases[] = {
        {0.5, 250, 1, 5}, {0.49, 250, 0, 5},   {50, 250, 2, 5},
        {250, 250, 5, 5}, {250, 0.0001, 5, 1}, {250, 0, 5, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "fuel " << c.fuel << " oxygen " << c.oxygen);
        SetCtl("fuel", c.fuel);
        SetCtl("oxygen", c.oxygen);
        EXPECT_EQ(CellsDrawn(), std::make_pair(c.fuelCells, c.oxygenCells));
    }
}

TEST_F(HudTest, HiddenDisplayDrawsNothingEvenWhilePaused)
{
    SetCtl("uivisible", 0);
    SetCtl("paused", 1);
    // Not even a colour or alignment call is made, so the hidden display returns before the pause
    // overlay is reached.
    EXPECT_TRUE(Draw().empty());
}

TEST_F(HudTest, PauseOverlayListsTheInventoryOfFlightA)
{
    const std::vector<std::string> kinds = {
        "Boreal Forest",     "Desert Ecosystem",     "Temperate Forest",   "Glacial Ecosystem",
        "Bog Ecosystem",     "Hydrothermal Life",    "Tropical Ecosystem", "Scrubland Ecosystem",
        "Savanna Ecosystem", "Rainforest Ecosystem", "Ocean Ecosystem",    "Fungal Life",
        "Human Survivors"};
    FillGlobalColumn("items", kinds);
    FillGlobalColumn("inventory", std::vector<std::string>(15, ""));
    SetGlobal("total", 10.0);
    SetGlobal("resources", 0.0);
    SetGlobal("humans", 0.0);
    SetGlobal("colonytotal", 1.0);
    SetGlobal("retina", 0.0);
    SetGlobal("smallPhone", 0.0);
    SetGlobal("desktop", 1.0);
    SetCtl("paused", 1);
    SetCtl("showinv", 1);
    SetCtl("invbegin", 100);
    SetCtl("invspace", 40);
    SetCtl("iconSizeX", 0.5);
    SetCtl("iconSizeY", 0.5);

    // 550 is the narrowest width that gets the long wording; one less drops the word COLLECTED.
    struct Case
    {
        double screenWidth;
        const char* tally;
    } cases[] = {{550, "COLLECTED TERRAFORMING RESOURCES: (0 / 10 )"},
                 {549, "TERRAFORMING RESOURCES: (0 / 10 )"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.screenWidth);
        SetCtl("screen_width", c.screenWidth);
        const std::vector<DrawCall> calls = Draw();
        std::vector<std::string> texts;
        // An argument without text is taken as an empty string, so it keeps its place in the list.
        for (const DrawCall& call : calls)
            if (call.name == "draw_text") texts.push_back(call.args.at(2).GetText() ? call.Text(2) : "");
        ASSERT_GE(texts.size(), 3u);
        EXPECT_EQ(texts[0], "PAUSED");
        EXPECT_EQ(texts[1], c.tally);
        EXPECT_EQ(texts[2], "Human Colonies Rescued: (0 / 1 )");
        // The rows run from 0 to total inclusive, so a total of 10 gives 11 icons, and the counter
        // i is left at 11.
        EXPECT_EQ(SpritesOf(calls, res::sEmpty).size(), 11u);
        EXPECT_EQ(CtlNumber("i"), 11);
        EXPECT_EQ(texts.back(), "Press Q to return to Title");
    }
}

TEST_F(HudTest, ACollectedKindShowsItsIcon)
{
    FillGlobalColumn("items", {"Boreal Forest", "Desert Ecosystem"});
    // The kind is second in items but first in inventory, so the icon has to be found by name and
    // not by row number.
    FillGlobalColumn("inventory", {"Desert Ecosystem", "", ""});
    SetGlobal("total", 2.0);
    SetCtl("paused", 1);
    SetCtl("showinv", 1);
    const std::vector<DrawCall> calls = Draw();
    EXPECT_EQ(SpritesOf(calls, res::sIconDesert).size(), 1u);
    EXPECT_EQ(SpritesOf(calls, res::sEmpty).size(), 2u);
    EXPECT_EQ(CtlNumber("i"), 3);
    EXPECT_EQ(CtlNumber("image"), res::sEmpty) << "the last row's icon stays in image";
}

TEST_F(HudTest, PhoneDisplayCentresTheScoreAndDrawsTheTouchControls)
{
    SetOSType(kOsAndroid);
    constexpr double kSW = 1920, kSH = 1080, kZone = 0.2 * kSW;
    Of(lander_, "hitWidth") = ScriptValue::Real(0.2);
    SetCtl("tutScale", 2);
    SetCtl("controlsAlphaMax", 0.25);
    // With the hints on, alpha rises by 0.01 a frame and stops at 1, and each touch sprite is
    // drawn twice. With them off, one pair is drawn and alpha falls once it has reached the
    // maximum: 0.25 goes to 0.24, but 0.2 stays. Flipping mirrors the layout: thrust moves from
    // 1632 to 288 and the turning sprites from 384 to 1536.
    struct Case
    {
        double flipped, tutcontrols, alphaBefore, alphaAfter;
        size_t pairs;
        double thrustX, rotateX;
    } cases[] = {
        {0, 1, 0.5, 0.51, 2, kSW * 0.85, kZone},  {1, 1, 0.5, 0.51, 2, kSW * 0.15, kSW - kZone},
        {0, 0, 0.25, 0.24, 1, kSW * 0.85, kZone}, {0, 0, 0.2, 0.2, 1, kSW * 0.85, kZone},
        {1, 1, 1, 1, 2, kSW * 0.15, kSW - kZone},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "flipped " << c.flipped << " hints " << c.tutcontrols << " alpha " << c.alphaBefore);
        SetGlobal("flipped", c.flipped);
        SetCtl("tutcontrols", c.tutcontrols);
        SetCtl("controlsAlpha", c.alphaBefore);
        const std::vector<DrawCall> calls = Draw();
        EXPECT_NEAR(CtlNumber("controlsAlpha"), c.alphaAfter, 1e-9);
        const std::vector<ShownText> texts = TextsShown(calls);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0].text, "Score: 0");
        // Centred on screen_width, at 960, where the desktop layout puts the score 54 from the
        // left.
        EXPECT_EQ(texts[0].x, kSW * 0.5);
        EXPECT_EQ(texts[0].halign, kAlignCentre);
        EXPECT_TRUE(SpritesOf(calls, res::sControlsLeft).empty()) << "no desktop hints on phones";
        const auto thrust = SpritesOf(calls, res::sTouchThrust);
        const auto rotate = SpritesOf(calls, res::sTouchRotate);
        ASSERT_EQ(thrust.size(), c.pairs);
        ASSERT_EQ(rotate.size(), c.pairs);
        for (size_t k = 0; k < c.pairs; ++k)
        {
            EXPECT_NEAR(thrust[k].Number(2), c.thrustX, 1e-9);
            EXPECT_NEAR(rotate[k].Number(2), c.rotateX, 1e-9);
            for (const DrawCall& sprite : {thrust[k], rotate[k]})
            {
                EXPECT_NEAR(sprite.Number(3), kSH * 0.9, 1e-9);
                EXPECT_NEAR(sprite.Number(4), 0.9, 1e-12);
                // The sprites carry the alpha after this frame's change, so the change must come
                // before the drawing.
                EXPECT_NEAR(sprite.Number(8), c.alphaAfter, 1e-9);
            }
        }
        const auto divider = SpritesOf(calls, res::sTouchDivider);
        ASSERT_EQ(divider.size(), 1u);
        EXPECT_NEAR(divider[0].Number(2), c.rotateX, 1e-9);
        EXPECT_NEAR(divider[0].Number(3), kSH, 1e-9);
        EXPECT_NEAR(divider[0].Number(4), 1, 1e-12);
    }
}

TEST_F(HudTest, PhonePauseMenuShowsTheOptionsOrTheAbortQuestion)
{
    SetOSType(kOsAndroid);
    SetGlobal("desktop", 0.0);
    SetGlobal("retina", 1.0);
    constexpr double kSW = 1920, kOptionsY = 900, kModY = 45, kAbortY = 1000;
    // Colours are packed with red in the lowest byte, then green, then blue.
    const double col = 185 + 198 * 256 + 204 * 65536, col2 = 144 + 169 * 256 + 181 * 65536;
    SetCtl("paused", 1);
    SetCtl("showinv", 0);
    SetCtl("optionsY", kOptionsY);
    SetCtl("modY", kModY);
    SetCtl("abortY", kAbortY);
    SetCtl("col", col);
    SetCtl("col2", col2);
    Ctl("strControls") = ScriptValue::String(" Reverse");
    Ctl("strMute") = ScriptValue::String(" Music");
    Ctl("strHideControls") = ScriptValue::String(" No");

    const int medium = res::FontQuestrialMediumRetina, michroma = res::MichromaRetina;
    const int large = res::FontQuestrialLargeRetina;
    // The options stand in two rows, at 945 and, 108 higher, at 837.
    const double row = kOptionsY + kModY, upper = row - 80 * kHudScale;
    // The texts are compared in drawing order. While abandon is 0 the options show with the abort
    // line, and at 1 the question replaces the options, halfway between optionsY and abortY at
    // 950. The frame takes one off a clickCount above zero, so 3 becomes 2 and 0.5 becomes -0.5,
    // while 0 stays.
    struct Case
    {
        double abandon, clicksBefore, clicksAfter;
        std::vector<ShownText> texts;
    } cases[] = {
        {0,
         3,
         2,
         {{" Reverse", kSW * 0.8, row, medium, kWhite, kAlignCentre},
          {" Music", kSW * 0.2, row, medium, kWhite, kAlignCentre},
          {" No", kSW * 0.8, upper, medium, kWhite, kAlignCentre},
          {"CONTROLS:", kSW * 0.8, row, medium, col, kAlignRight},
          {"MUTE:", kSW * 0.2, row, medium, col, kAlignRight},
          {"SHOW CONTROLS:", kSW * 0.8, upper, medium, col, kAlignRight},
          {"<!>ABORT MISSION<!>", kSW * 0.5, kAbortY, michroma, col2, kAlignCentre}}},
        {1,
         0,
         0,
         {{"<!>ABORT MISSION<!>", kSW * 0.5, kAbortY, michroma, col2, kAlignCentre},
          {"YES", kSW * 0.85, kAbortY, large, col, kAlignCentre},
          {"NO", kSW * 0.15, kAbortY, large, col, kAlignCentre},
          {"Are you sure?", kSW * 0.5, (kAbortY + kOptionsY) * 0.5, large, kWhite, kAlignCentre}}},
        // Neither the options nor the question: only the back arrow.
        {2, 0.5, -0.5, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.abandon);
        SetCtl("abandon", c.abandon);
        SetCtl("clickCount", c.clicksBefore);
        // The drawing colour lasts from one frame to the next, so each case is started from white.
        CallBuiltIn("draw_set_colour", {kWhite});
        // The real choosers must run here, because the expected texts name their fonts.
        const std::vector<DrawCall> calls = DrawWithFonts();
        EXPECT_EQ(TextsShown(calls), c.texts) << "no PAUSED and no key hints on phones";
        EXPECT_EQ(CtlNumber("clickCount"), c.clicksAfter);
        const auto arrow = SpritesOf(calls, res::sArrow);
        ASSERT_EQ(arrow.size(), 1u);
        EXPECT_NEAR(arrow[0].Number(2), 50 * kHudScale, 1e-9);
        EXPECT_NEAR(arrow[0].Number(3), 60 * kHudScale, 1e-9);
        EXPECT_NEAR(arrow[0].Number(4), 0.38 * kHudScale, 1e-12);
    }
}

} // namespace
