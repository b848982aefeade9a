// The ending scene: its schedule, the panels' choice of text, skipping,
// the music key and what it draws.

#include <string>

#include "game/DialogText.h"
#include "tests/game/story/EndingHarness.h"
#include "tests/game/support/GameKeys.h"
#include "tests/support/DrawRecorder.h"

namespace
{

using storytest::FlightResults;

using gamekeys::kVkEnter;
using gamekeys::kVkEscape;
using gamekeys::kVkM;
using gamekeys::kVkSpace;
using gamekeys::kVkZ;
// The order matters: the schedule test pairs entry k with column k of its expected steps.
constexpr int kPanels[] = {res::oEnding1, res::oEnding2, res::oEnding3, res::oEnding4};

class EndingTest : public storytest::EndingHarness
{
  protected:
    // at() throws when there is no oEnding, as after the room has been left, so the test fails
    // there instead of reading past an empty list.
    CInstance* Controller() { return Instances(res::oEnding).at(0); }
    // Gives null while the panel has not been made, so callers assert on the result before reading
    // its variables.
    CInstance* Panel(int object)
    {
        const auto found = Instances(object);
        return found.empty() ? nullptr : found[0];
    }
};

TEST_F(EndingTest, ThePanelsFollowTheFlightsScheduleAndTheFinalScoreStep1500)
{
#ifdef QB_SANITIZE
    GTEST_SKIP() << "fifteen hundred drawn steps outlast the checkers' time limit";
#endif
    struct Case
    {
        double game;
        // The step at which each panel of kPanels appears, counted afresh from each Enter. Flight
        // 5 gives its first panel 280 steps before the second comes; flight 4 gives it 40.
        int steps[4];
    } cases[] = {{5, {20, 300, 540, 780}}, {4, {20, 60, 300, 540}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.game);
        FlightResults results;
        results.game = c.game;
        Enter(res::Ending, results);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(StepMade(kPanels[k], 800), c.steps[k]) << k;
        for (int panel : kPanels)
            EXPECT_EQ(Count(panel), 1);
    }
    // Every flight leaves at the same step; only flight Z's panels come later.
    RunTo(1499);
    // The run continues from the loop's last case, flight 4. Checking steps 1499 and 1500 pins the
    // room change to a single step, so leaving early fails as well as leaving late.
    EXPECT_EQ(g_RoomIndex, res::Ending);
    RunTo(1500);
    EXPECT_EQ(g_RoomIndex, res::FinalScore);
}

// The rows sit on both sides of each boundary: resources 8 is lush, 7 and 4 are balance, 3 is
// barren. Threat 0 and 5 have texts of their own, while 4 and -1 share the one for some harm. No
// humans rescued wins over the comparison with colonytotal, so 0 of 0 tells of none rescued, not
// all.
TEST_F(EndingTest, EachPanelTellsTheFlightsResults)
{
    struct Case
    {
        int panel;
        FlightResults results;
        const char* text;
    };
    // Starts from default results and lets the row change only the fields its panel depends on, so
    // each row shows just what decides its text.
    auto with = [](auto set)
    {
        FlightResults results;
        set(results);
        return results;
    };
    const Case cases[] = {
        {res::oEnding1, with([](auto& r) { r.game = 4; }), dialogtext::endingArrival},
        {res::oEnding1, with([](auto& r) { r.game = 5; }), dialogtext::endingArrivalZ},
        {res::oEnding2, with([](auto& r) { r.humans = 0, r.colonytotal = 3; }),
         dialogtext::endingNoneRescued},
        {res::oEnding2, with([](auto& r) { r.humans = 0, r.colonytotal = 0; }),
         dialogtext::endingNoneRescued},
        {res::oEnding2, with([](auto& r) { r.humans = 3, r.colonytotal = 3; }), dialogtext::endingAllRescued},
        {res::oEnding2, with([](auto& r) { r.humans = 2, r.colonytotal = 3; }),
         dialogtext::endingSomeRescued},
        // More rescued than the flight held, none held included: every
        // colony, not no text.
        {res::oEnding2, with([](auto& r) { r.humans = 4, r.colonytotal = 3; }), dialogtext::endingAllRescued},
        {res::oEnding2, with([](auto& r) { r.humans = 2, r.colonytotal = 0; }), dialogtext::endingAllRescued},
        {res::oEnding3, with([](auto& r) { r.resources = 8; }), dialogtext::endingLush},
        {res::oEnding3, with([](auto& r) { r.resources = 12; }), dialogtext::endingLush},
        {res::oEnding3, with([](auto& r) { r.resources = 7; }), dialogtext::endingBalance},
        {res::oEnding3, with([](auto& r) { r.resources = 4; }), dialogtext::endingBalance},
        {res::oEnding3, with([](auto& r) { r.resources = 3; }), dialogtext::endingBarren},
        {res::oEnding4, with([](auto& r) { r.threat = 0; }), dialogtext::endingNoHarm},
        {res::oEnding4, with([](auto& r) { r.threat = 4; }), dialogtext::endingSomeHarm},
        {res::oEnding4, with([](auto& r) { r.threat = -1; }), dialogtext::endingSomeHarm},
        {res::oEnding4, with([](auto& r) { r.threat = 5; }), dialogtext::endingSacrificed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Enter(res::Ending, c.results);
        // Made directly instead of waiting for the schedule, so each panel can be checked right
        // after the room is entered.
        CInstance* panel = Create(c.panel);
        EXPECT_EQ(Text(panel), c.text);
        // Results changed later leave the text as it is.
        SetGlobal("humans", 0);
        // Either change would pick another text if the panel chose again: no humans turns "all
        // rescued" into "none rescued", and flight 1 takes the arrival text away from the flight 5
        // row.
        SetGlobal("game", 1);
        Steps(1);
        EXPECT_EQ(Text(panel), c.text);
        EXPECT_EQ(LastReport(), "");
    }
}

// The values fit a count that starts at 1 and an opacity that starts at 0.1, both gaining 0.5 a
// step. Step 60 leaves 1.5 and 0.6, and step 61 takes the opacity to 1.1, past full.
TEST_F(EndingTest, APanelTypesACharacterEverySecondStepAndFadesInWithinTwo)
{
    Enter(res::Ending, FlightResults{});
    RunTo(60);
    CInstance* panel = Panel(res::oEnding2);
    ASSERT_NE(panel, nullptr);
    // Made in the alarm stage, it has taken its first step already.
    EXPECT_DOUBLE_EQ(Number(panel, "chr_"), 1.5);
    EXPECT_DOUBLE_EQ(Number(panel, "opac"), 0.6);
    RunTo(61);
    EXPECT_DOUBLE_EQ(Number(panel, "opac"), 1.1);
    const double length = Text(panel).size();
    // A text of n characters is whole 2(n - 1) steps after the panel came,
    // counting the step that made it.
    const int whole = 59 + int(2 * (length - 1));
    RunTo(whole - 1);
    // One step before the end the count is still half a character short. For a text of 151, whole
    // is 59 + 300 = 359, and step 358 leaves 150.5.
    EXPECT_LT(Number(panel, "chr_"), length);
    RunTo(whole);
    EXPECT_DOUBLE_EQ(Number(panel, "chr_"), length);
    RunTo(step_ + 5);
    // The count stops at the text's length and does not run on in later steps.
    EXPECT_DOUBLE_EQ(Number(panel, "chr_"), length);
}

// The first key only raises skip in its own step; the panels come in the step after. A second key,
// even a different one, leaves the room.
TEST_F(EndingTest, TheFirstSkipMakesEveryPanelAtOnceAndTypesThemWholeTheSecondLeaves)
{
    Enter(res::Ending, FlightResults{});
    PressIn(5, kVkSpace);
    EXPECT_EQ(Number(Controller(), "skip"), 1);
    EXPECT_EQ(Count(res::oEnding1), 0);
    RunTo(6);
    for (int object : kPanels)
    {
        CInstance* panel = Panel(object);
        ASSERT_NE(panel, nullptr);
        // One step takes the count from 1 to 61, against 1.5 at the usual pace. At 60 a step, the
        // four steps 6 to 9 would reach 241, beyond the longest ending text of 196.
        EXPECT_DOUBLE_EQ(Number(panel, "chr_"), 61);
        // The same opacity as after an ordinary first step: skipping speeds up the typing, not the
        // fade.
        EXPECT_DOUBLE_EQ(Number(panel, "opac"), 0.6);
    }
    RunTo(9);
    for (int object : kPanels)
        EXPECT_GE(Number(Panel(object), "chr_"), double(Text(Panel(object)).size()));
    // The alarms that made the panels early make no second set.
    RunTo(600);
    // Step 600 lies past 540, where the last panel of this schedule would have come without the
    // skip.
    for (int object : kPanels)
        EXPECT_EQ(Count(object), 1);
    PressIn(601, kVkZ);
    EXPECT_EQ(g_RoomIndex, res::FinalScore);
}

// Both keys go down before step 4 runs, so that step counts two skips. Leaving takes effect at
// once, without the extra step that the panels need after a single skip.
TEST_F(EndingTest, TwoSkipKeysInOneStepLeaveBeforeAnyPanelIsMade)
{
    Enter(res::Ending, FlightResults{});
    RunTo(3);
    PressKey(kVkEnter);
    PressKey(kVkEscape);
    RunTo(4);
    EXPECT_EQ(g_RoomIndex, res::FinalScore);
}

TEST_F(EndingTest, MTogglesTheMusicOnlyFromAPlainState)
{
    Enter(res::Ending, FlightResults{});
    PressIn(2, kVkM);
    EXPECT_DOUBLE_EQ(Global("mutemusic").Real(), 1);
    PressIn(3, kVkM);
    EXPECT_DOUBLE_EQ(Global("mutemusic").Real(), 0);
    // A value of 2 is neither of the two states that M switches between, so the key must leave it
    // alone instead of forcing it to 0 or 1.
    SetGlobal("mutemusic", 2);
    PressIn(4, kVkM);
    EXPECT_DOUBLE_EQ(Global("mutemusic").Real(), 2);
    // M is not a skip key: three presses leave the count at 0.
    EXPECT_EQ(Number(Controller(), "skip"), 0);
}

TEST_F(EndingTest, TheCoverSpansTheScreenUnderThePanelsCentredWrappedText)
{
    Enter(res::Ending, FlightResults{});
    RunTo(59);
    // Created after step 59, so it holds the drawing of step 60 alone and the counts below are
    // those of one frame.
    DrawRecorder recorder;
    RunTo(60);
    const double width = Number(Controller(), "screen_width");
    const double height = Number(Controller(), "screen_height");
    ASSERT_GT(width, 1000); // wider than a fixed square of 1000 would cover
    const auto covers = recorder.Named("draw_rectangle");
    ASSERT_EQ(covers.size(), 1u);
    EXPECT_EQ(covers[0].Number(0), 0);
    EXPECT_EQ(covers[0].Number(1), 0);
    EXPECT_EQ(covers[0].Number(2), width);
    EXPECT_EQ(covers[0].Number(3), height);
    // About 0.4 at step 60 fits a cover that loses 0.01 a step from 1, which is used up near step
    // 100; the check at step 102 relies on that.
    EXPECT_NEAR(covers[0].alpha, 0.4, 0.01);

    const auto texts = recorder.Named("draw_text_ext");
    // Both panels draw in this frame. Their heights are compared below as a sum, so the test does
    // not depend on which draws first: with a screen 720 high, 75 and 183 make 258 in either
    // order.
    ASSERT_EQ(texts.size(), 2u);
    for (const DrawCall& text : texts)
    {
        EXPECT_DOUBLE_EQ(text.Number(0), width * 0.5);
        // In draw_text_ext, argument 3 is the line separation, where -1 means the font's own, and
        // argument 4 is the width at which the text wraps.
        EXPECT_EQ(text.Number(3), -1);
        EXPECT_DOUBLE_EQ(text.Number(4), width * 0.95);
    }
    // Panel 1 came at step 20 and types on; panel 2 shows its first letter.
    EXPECT_DOUBLE_EQ(texts[0].Number(1) + texts[1].Number(1), 75 + height * 0.15 + 75);
    // No alignment is set during this frame, so the texts are placed by whatever alignment was in
    // force before it.
    EXPECT_EQ(recorder.Named("draw_set_halign").size(), 0u);

    // Once faded, the cover is gone.
    RunTo(101);
    // Drops the calls of steps 60 to 101, which include the cover's earlier frames, so that only
    // step 102 is judged.
    recorder.Clear();
    RunTo(102);
    EXPECT_TRUE(recorder.Named("draw_rectangle").empty());
}

} // namespace
