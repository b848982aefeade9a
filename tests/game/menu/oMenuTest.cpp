// The title menu's controller: what it loads from save.ini, its fade, its
// music, the version it draws, and its keys for the choice, the mute state,
// quitting and the full-screen switch.

#include "tests/game/menu/MenuHarness.h"
#include "tests/game/support/ScriptSpy.h"
#include "tests/support/DrawRecorder.h"
#include "world/RoomRequest.h"

// Drives the title menu through its room and keys, and reads the result back from globals,
// instance variables, alarms, recorded draw calls and spied script calls. A test usually enters
// the room, presses a key or runs some steps, then looks at the menu and the pieces it made. Order
// matters: spies are set up before the action they watch, and the cleared marks appear only one
// step after a layout. The draw handler is declared here so that one test can call it directly,
// outside the normal frame.
void qbl_Object_oMenu_Draw_0(CInstance* self, CInstance* other);

namespace
{

using namespace menutest;

class MenuTest : public MenuHarness
{
};

// The order is that of the columns in `Case::values`: index 5 is `clearedA` and index 10 is
// `clearedTotal`. A name moved here must move in each row too.
const char* const kSavedGlobals[] = {"flipped",   "hideControls", "mutestate",   "mute",
                                     "mutemusic", "clearedA",     "clearedB",    "clearedC",
                                     "clearedX",  "clearedZ",     "clearedTotal"};

TEST_F(MenuTest, TheOptionsAndClearedFlightsComeFromSaveIni)
{
    struct Case
    {
        const char* name;
        std::optional<std::string> file;
        double values[11];
        // Marks are fewer than the nonzero flags: in the row with every key, A=1 and X=1 give
        // marks, while B=0.5 and C=2 are loaded as they stand but give none.
        int clearedMarks;
    } cases[] = {
        {"no file", std::nullopt, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"empty file", "", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"A and Z cleared", "[cleared]\nA=1\nZ=1\n", {0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0}, 2},
        {"every key",
         "[controls]\nflipped=1\nhide=1\n[audio]\nmutestate=2\n[sound]\nmutestate=1\n[music]\nmutestate=1\n"
         "[cleared]\nA=1.000000\nB=0.5\nC=2\nX=1\nZ=0\ntotal=3\n",
         {1, 1, 2, 1, 1, 1, 0.5, 2, 1, 0, 3},
         2},
        {"text that is no number",
         "[cleared]\nA=yes\nB=\n[audio]\nmutestate=loud\n",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         0},
    };
    StartOnce();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Seven is in no expected row, so a global that the menu fails to write shows up, even
        // where the expected value is 0.
        for (const char* name : kSavedGlobals)
            SetGlobal(name, 7);
        EnterMenu(c.file);
        for (int k = 0; k < 11; ++k)
            EXPECT_EQ(GlobalNumber(kSavedGlobals[k]), c.values[k]) << kSavedGlobals[k];
        // The marks are not made on entry but in the first step after it, hence the counts on both
        // sides of `Steps(1)`.
        EXPECT_EQ(Count(res::oCleared), 0);
        Steps(1);
        EXPECT_EQ(Count(res::oCleared), c.clearedMarks);
    }
}

TEST_F(MenuTest, TheCoverFadesAwayInThreeHundredAndOneSteps)
{
    EnterMenu();
    CInstance* menu = Menu();
    EXPECT_EQ(Number(menu, "fadeAlpha"), 1);
    Steps(1);
    EXPECT_DOUBLE_EQ(Number(menu, "fadeAlpha"), 1 - 0.00333);
    // After 300 steps 1 - 300 * 0.00333 = 0.001 is left, less than one step's worth. Step 301
    // would go below zero, so the exact 0 checked afterwards shows that the fade stops there.
    Steps(299);
    EXPECT_GT(Number(menu, "fadeAlpha"), 0);
    EXPECT_LT(Number(menu, "fadeAlpha"), 0.00333);
    Steps(1);
    EXPECT_EQ(Number(menu, "fadeAlpha"), 0);
}

// The title music starts ten steps in after the start-up's song, two seconds
// in after any other.
TEST_F(MenuTest, TheTitleMusicStartsByTheSongThatWasPlaying)
{
    StartOnce();
    // Song 1 leads to a wait of 10 steps, song 4 to one of 120.
    for (const auto& [song, steps] : {std::pair{1.0, 10}, std::pair{4.0, 120}})
    {
        SCOPED_TRACE(song);
        SetGlobal("songPlaying", song);
        // The spy must exist before the room is entered, because the fade of the old music is
        // called during entry.
        gametest::ScriptSpy music({"MusicFadeAll", "MusicPlayLoop"});
        EnterMenu();
        EXPECT_EQ(music.Names(), std::vector<std::string>{"MusicFadeAll"});
        // Stopping one step short pins the start to an exact step: nothing after 9 steps, one call
        // after 10.
        Steps(steps - 1);
        EXPECT_EQ(music.Count("MusicPlayLoop"), 0);
        Steps(1);
        ASSERT_EQ(music.Count("MusicPlayLoop"), 1);
        EXPECT_EQ(music.Calls().back().args.at(0).Real(), 1);
        EXPECT_EQ(GlobalNumber("songPlaying"), 1);
    }
}

TEST_F(MenuTest, ItDrawsTheVersionTopRightAndTheCoverWhileItFades)
{
    EnterMenu(std::nullopt, 1248);
    CInstance* menu = Menu();
    const double d = Number(menu, "dMult");
    // The three parts are packed a byte each, lowest first: 95 + 13824 + 3080192 = 3094111.
    const double colour = 95 + 54 * 256 + 47 * 65536;
    for (const bool fading : {true, false})
    {
        SCOPED_TRACE(fading);
        // The second pass sets the fade to its end by hand instead of running 301 steps. The
        // version must still be drawn, but the covering rectangle must not.
        if (!fading) SetNumber(menu, "fadeAlpha", 0);
        DrawRecorder recorder;
        qbl_Object_oMenu_Draw_0(menu, menu);
        const std::vector<DrawCall> texts = recorder.Named("draw_text");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].Text(2), "1.1.1.0");
        EXPECT_DOUBLE_EQ(texts[0].Number(0), BuiltIn(menu, "view_wport", 0) - 40 * d);
        EXPECT_DOUBLE_EQ(texts[0].Number(1), 14 * d);
        EXPECT_EQ(texts[0].colour, colour);
        EXPECT_EQ(texts[0].font, res::MichromaTinyDesktop);
        EXPECT_EQ(recorder.Named("draw_rectangle").size(), fading ? 1u : 0u);
        // The handler has to put colour and alpha back, or whatever is drawn next would inherit
        // the version's colour or the cover's alpha.
        EXPECT_EQ(CallBuiltIn("draw_get_colour", {}).Real(), kWhite);
        EXPECT_EQ(CallBuiltIn("draw_get_alpha", {}).Real(), 1);
    }
}

TEST_F(MenuTest, TheArrowsMoveTheChoiceRoundTheFiveFlights)
{
    EnterMenu();
    struct Case
    {
        int key;
        double position;
    } cases[] = {{kVkLeft, 5}, {kVkDown, 4}, {kVkUp, 5}, {kVkRight, 1}, {kVkUp, 2}, {kVkLeft, 1}};
    gametest::ScriptSpy play({"Play"});
    for (const Case& c : cases)
    {
        Press(c.key);
        EXPECT_EQ(Number(Menu(), "position"), c.position) << c.key;
    }
    // Six presses give six sounds, so a move that wraps round the end sounds like any other.
    EXPECT_EQ(play.Count("Play"), 6);
    EXPECT_EQ(play.Calls()[0].args.at(0).Real(), res::ui_move_cursor);
}

TEST_F(MenuTest, MCyclesTheMuteState)
{
    EnterMenu();
    gametest::ScriptSpy mute({"MuteToggle"});
    Press(kVkM);
    EXPECT_EQ(mute.Count("MuteToggle"), 1);
}

class MenuQuitTest : public MenuHarness, public testing::WithParamInterface<int>
{
};

TEST_P(MenuQuitTest, TheKeyEndsTheGameAtTheEndOfTheStep)
{
    EnterMenu();
    Press(GetParam());
    // The key only asks for the end: the running flag drops and the room request carries the
    // end-game value, with no error reported.
    EXPECT_FALSE(g_Running);
    EXPECT_EQ(RoomRequest, ROOM_REQUEST_END_GAME);
    EXPECT_EQ(LastReport(), "");
}
INSTANTIATE_TEST_SUITE_P(EscapeAndBackspace, MenuQuitTest, testing::Values(kVkEscape, kVkBackspace));

// F goes to full screen with a new scale for the wider screen; F again goes
// back to a window keeping that scale. The pieces move but keep the scale
// they were made with; the scene and the banner are made anew.
TEST_F(MenuTest, FullScreenAndBackLaysTheMenuOutAgain)
{
    // One cleared flight is saved so that there is a mark to follow through both switches.
    EnterMenu("[cleared]\nA=1\n", 1248);
    Steps(1);
    CInstance* menu = Menu();
    const double firstScale = Number(menu, "dMult");
    // The start scale must differ from the 0.35 expected later, or the checks could not tell a
    // kept scale from a new one.
    ASSERT_EQ(firstScale, 0.3);
    struct Case
    {
        bool fullscreen;
        double width, dMult, bannerLift;
    } cases[] = {{true, 1920, 0.35, 100}, {false, 1248, 0.35, 100}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fullscreen);
        Press(kVkF);
        EXPECT_EQ(GlobalNumber("fullscreen"), c.fullscreen ? 1 : 0);
        EXPECT_EQ(CallBuiltIn("window_get_fullscreen", {}).Real() > 0.5, c.fullscreen);
        EXPECT_EQ(Number(menu, "screen_width"), c.width);
        EXPECT_EQ(Number(menu, "dMult"), c.dMult);
        EXPECT_EQ(Number(menu, "posX"), c.width * 0.5);
        // After the switch to full screen alarm 1 is unset, while after the switch back to a
        // window it stands at 1.
        EXPECT_EQ(BuiltIn(menu, "alarm", 1), c.fullscreen ? -1 : 1);
        const double height = Number(menu, "screen_height");
        CInstance* marker = First(res::oFlightA2);
        EXPECT_FLOAT_EQ(marker->x, float(Number(menu, "aX")));
        // The marker takes its new place but keeps 0.3, the scale from the first layout, although
        // `dMult` is now 0.35.
        EXPECT_FLOAT_EQ(float(BuiltIn(marker, "image_xscale")), float(firstScale));
        EXPECT_FLOAT_EQ(First(res::oFlightA)->y, float(marker->y + 246 * c.dMult));
        EXPECT_FLOAT_EQ(First(res::oTitle)->x, float(c.width * 0.5));
        EXPECT_FLOAT_EQ(float(BuiltIn(First(res::oTitle), "image_xscale")), float(1.25 * firstScale));
        // At 1920 wide this is 1920 - 30 * 0.35 = 1909.5.
        EXPECT_FLOAT_EQ(First(res::oFullscreenDesktop)->x, float(c.width - 30 * c.dMult));
        ASSERT_EQ(Count(res::oPresented), 1);
        EXPECT_FLOAT_EQ(First(res::oPresented)->y, float(height - c.bannerLift * c.dMult));
        EXPECT_FLOAT_EQ(float(BuiltIn(First(res::oPresented), "image_xscale")), float(c.dMult));
        // The old mark is gone right after the switch and the new one comes a step later, so the
        // order of these checks matters.
        EXPECT_EQ(Count(res::oCleared), 0);
        Steps(1);
        ASSERT_EQ(Count(res::oCleared), 1);
        CInstance* mark = First(res::oCleared);
        // Two scales meet here: the offset uses the marker's kept scale, 376 * 0.3 * 0.5 = 56.4
        // pixels to the left, while the mark itself is drawn at the new 0.35.
        EXPECT_FLOAT_EQ(mark->x, float(marker->x - 376 * firstScale * 0.5));
        EXPECT_FLOAT_EQ(float(BuiltIn(mark, "image_xscale")), float(c.dMult));
    }
}

// A screen state that is neither a window (0) nor full screen (1) is not
// switched by F, and the menu is not laid out again over itself.
TEST_F(MenuTest, FLeavesAScreenStateOtherThanWindowOrFullScreenAlone)
{
    EnterMenu(std::nullopt, 1248);
    Steps(1);
    gametest::ScriptSpy display({"SetupDisplayTitle"});
    // The value 0.5 lies between the two known states and 2 lies beyond them, so neither rounding
    // nor a plain "not zero" test would pass.
    for (const double state : {0.5, 2.0})
    {
        SCOPED_TRACE(state);
        SetGlobal("fullscreen", state);
        // The ids are kept because a count of one would also hold if the banner or planet had been
        // destroyed and made again.
        const int banner = First(res::oPresented)->id;
        const int planet = First(res::oPlanet)->id;
        Press(kVkF);
        EXPECT_EQ(GlobalNumber("fullscreen"), state);
        EXPECT_EQ(display.Count("SetupDisplayTitle"), 0);
        EXPECT_EQ(BuiltIn(Menu(), "alarm", 1), -1);
        ASSERT_EQ(Count(res::oPresented), 1);
        EXPECT_EQ(First(res::oPresented)->id, banner);
        ASSERT_EQ(Count(res::oPlanet), 1);
        EXPECT_EQ(First(res::oPlanet)->id, planet);
    }
}

} // namespace
