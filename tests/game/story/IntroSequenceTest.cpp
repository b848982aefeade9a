// The intro sequences: when each line shows, when the sequence goes, and
// the members that wait for another sequence or for their first line.

#include <map>
#include <string>

#include "game/DialogText.h"
#include "tests/game/story/StoryHarness.h"

namespace
{

// Follow turns a running sequence into a table of steps that a test can compare as a whole, so a
// line that is missing, late or unexpected shows up as a difference.
class IntroSequenceTest : public storytest::StoryHarness
{
  protected:
    // Steps one at a time, noting on which step after the start each new line
    // appeared and on which the sequencer was gone.
    struct Timeline
    {
        // Keyed by the line's text, so a line that comes back later keeps the step of its first
        // appearance.
        std::map<std::string, int> lineAt;
        // Stays -1 if instances of the sequencer remain through the last step followed.
        int goneAt = -1;
    };
    Timeline Follow(int sequencer, int steps)
    {
        Timeline seen;
        // The line present before the first step is the baseline and is not recorded; only a
        // change from it counts.
        std::string shown = CurrentLine();
        for (int step = 1; step <= steps; ++step)
        {
            Steps(1);
            // The assignment inside the call updates the baseline while the line is stored, so a
            // line that stays on screen is noted once.
            if (CurrentLine() != shown) seen.lineAt.emplace(shown = CurrentLine(), step);
            if (seen.goneAt < 0 && Count(sequencer) == 0) seen.goneAt = step;
        }
        return seen;
    }
};

// Each row's steps count from the sequencer's creation. In oIntroDialog the lines and the end lie
// 179 steps apart: 20, 199, 378, 557. The Terraforming sequence uses 139: 1, 140, 279, 418.
TEST_F(IntroSequenceTest, MembersSayTheirLinesOnTheirAlarmsAndGo)
{
    struct Case
    {
        int sequencer;
        std::map<std::string, int> lineAt;
        int goneAt;
    } cases[] = {
        {res::oIntroDialog,
         {{dialogtext::DialogIntro_1[0], 20},
          {dialogtext::DialogIntro_2[0], 199},
          {dialogtext::DialogIntro_3[0], 378}},
         557},
        {res::oIntroDialog2,
         {{dialogtext::DialogIntro_B1[0], 1},
          {dialogtext::DialogIntro_B2[0], 180},
          {dialogtext::DialogIntro_B3[0], 359}},
         538},
        {res::oIntroDialog_Terraforming,
         {{dialogtext::DialogIntro_Terra1[0], 1},
          {dialogtext::DialogIntro_Terra2[0], 140},
          {dialogtext::DialogIntro_Terra3[0], 279}},
         418},
        {res::oIntroDialog_Obstacle, {{dialogtext::DialogIntro_Obstacle[0], 1}}, 180},
        {res::oIntroDialog_Indicator,
         {{dialogtext::DialogIntro_Indicator1[0], 1}, {dialogtext::DialogIntro_Indicator2[0], 180}},
         359},
        {res::oDialogB1, {{dialogtext::dialogB1[0], 1}, {dialogtext::dialogB1b[0], 180}}, 359},
    };
    StartInQuietRoom();
    CreateLander();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sequencer);
        // Clears what the previous case left behind. The line is emptied after the boxes are gone,
        // so that the new sequence's first line registers as a change.
        RemoveBoxes();
        SetLine("");
        Create(c.sequencer);
        // Runs one step past the expected end: a sequencer that goes one step late gives goneAt +
        // 1, and one that lingers longer gives -1, so both fail.
        const Timeline seen = Follow(c.sequencer, c.goneAt + 1);
        EXPECT_EQ(seen.lineAt, c.lineAt);
        EXPECT_EQ(seen.goneAt, c.goneAt);
    }
}

// With hostile at 1 only the Aliens' third line changes, still at step 299. In flight 5 the
// Reavers leave out their first line, yet the second keeps its step, 120.
TEST_F(IntroSequenceTest, AliensAndReaversChooseTheirLinesByThreatAndFlight)
{
    struct Case
    {
        int sequencer;
        double threat, hostile, game;
        std::map<std::string, int> lineAt;
    } cases[] = {
        {res::oIntroDialog_Aliens,
         0,
         0,
         1,
         {{dialogtext::DialogIntro_Aliens1[0], 1},
          {dialogtext::DialogIntro_Aliens2[0], 120},
          {dialogtext::DialogIntro_Aliens3[0], 299}}},
        {res::oIntroDialog_Aliens,
         0,
         1,
         1,
         {{dialogtext::DialogIntro_Aliens1[0], 1},
          {dialogtext::DialogIntro_Aliens2[0], 120},
          {dialogtext::DialogIntro_Aliens3_Hostile[0], 299}}},
        {res::oIntroDialog_Reavers,
         0,
         0,
         1,
         {{dialogtext::DialogIntro_Reavers1[0], 1}, {dialogtext::DialogIntro_Reavers2[0], 120}}},
        {res::oIntroDialog_Reavers, 0, 0, 5, {{dialogtext::DialogIntro_Reavers2[0], 120}}},
    };
    StartInQuietRoom();
    CreateLander();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sequencer);
        SetGlobal("threat", c.threat);
        SetGlobal("hostile", c.hostile);
        // Must come after CreateLander, which sets game to 1 when it brings its controller along.
        // Setting all three values in each case also stops hostile from carrying over.
        SetGlobal("game", c.game);
        RemoveBoxes();
        SetLine("");
        Create(c.sequencer);
        // The last expected line comes at step 299, so the remaining 201 steps would reveal an
        // extra one.
        EXPECT_EQ(Follow(c.sequencer, 500).lineAt, c.lineAt);
    }
}

TEST_F(IntroSequenceTest, AWaitingMemberStartsWithinTenStepsOfTheSequenceItWaitsFor)
{
    StartInQuietRoom();
    CreateLander();
    Create(res::oIntroDialog);
    Create(res::oIntroDialog2);
    const Timeline seen = Follow(res::oIntroDialog, 600);
    ASSERT_EQ(seen.goneAt, 557);
    // The step is counted from the start of both sequences. On its own, oIntroDialog2 says this
    // line at step 1; here it must fall within 558 to 567. If the line never appears, at() throws
    // and the test fails.
    const int firstLine = seen.lineAt.at(dialogtext::DialogIntro_B1[0]);
    EXPECT_GT(firstLine, 557);
    EXPECT_LE(firstLine, 567);
}

// An open text box keeps the exchange from getting its first line out. Alone it would be gone at
// step 359, but here it is still present after 1000 steps, and only the room change removes it.
TEST_F(IntroSequenceTest, AFlightBExchangeWhoseFirstLineIsDroppedStaysUntilTheRoomEnds)
{
    StartInQuietRoom();
    CreateLander();
    Create(res::oTextbox);
    // Marks the line directly, so finding it unchanged at the end shows that the exchange wrote
    // neither of its lines.
    SetLine("on screen");
    Create(res::oDialogB1);
    Steps(1000);
    EXPECT_EQ(Count(res::oDialogB1), 1);
    EXPECT_EQ(CurrentLine(), "on screen");
    GoToRoomNow(res::Tutorial);
    EXPECT_EQ(Count(res::oDialogB1), 0);
}

} // namespace
