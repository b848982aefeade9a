// The pilot's dialog scripts: what each kind does with a box already open,
// and the scripts that choose their line by a count.

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "game/DialogText.h"
#include "tests/game/story/StoryHarness.h"

namespace
{

// Runs the pilot's dialog scripts against the situations that decide whether they speak: a box
// already open, an intro sequence running, no lander present, or a count past the last line. A
// table gives each script its kind and the lines it may say, and two tests walk that whole table.
// A script's effect is read from the current line, the text boxes in the room and the box id the
// lander keeps in `a`. Boxes and globals outlive a call, so the loops clear or set them again
// before the next case.
enum class Kind
{
    // Says nothing while a box is open, and leaves that box and its line alone. A running intro
    // sequence does not hold it back.
    Quiet,
    // Gives way to an open box like `Quiet`, and also stays silent while an `oDialog` instance
    // exists.
    QuietNoSequence,
    // Replaces the open box with its own, so one box remains, with a new id.
    Interrupting,
    // Speaks without removing the open box, so two boxes exist afterwards.
    Unconditional
};

struct ScriptCase
{
    int script;
    Kind kind;
    // A view without ownership: the arrays in `dialogtext` must outlive the table.
    std::span<const char* const> lines; // the lines it may say
};

// The arrays differ in length and so in type; turning each into a span lets them share one table.
#define LINES(name) std::span<const char* const>(dialogtext::name)
// A script's resource name and its array normally match. `DialogReaverKilled` is the exception,
// since it takes its lines from the array of `DialogAlienKilled`. The kinds hold for globals at
// zero, as `SetUp` leaves them.
const ScriptCase kScripts[] = {
    {res::dialogA1, Kind::Quiet, LINES(dialogA1)},
    {res::dialogB1, Kind::Quiet, LINES(dialogB1)},
    {res::dialogB1b, Kind::Interrupting, LINES(dialogB1b)},
    {res::dialogB2, Kind::Quiet, LINES(dialogB2)},
    {res::dialogB3, Kind::Quiet, LINES(dialogB3)},
    {res::dialogB3b, Kind::Interrupting, LINES(dialogB3b)},
    {res::dialogB4, Kind::Quiet, LINES(dialogB4)},
    {res::dialogB5, Kind::Quiet, LINES(dialogB5)},
    {res::dialogB6, Kind::Quiet, LINES(dialogB6)},
    {res::dialogC1, Kind::Quiet, LINES(dialogC1)},
    {res::dialogC2, Kind::Quiet, LINES(dialogC2)},
    {res::dialogC3, Kind::Quiet, LINES(dialogC3)},
    {res::dialogC4, Kind::Quiet, LINES(dialogC4)},
    {res::dialogC5, Kind::Quiet, LINES(dialogC5)},
    {res::dialogC6, Kind::Quiet, LINES(dialogC6)},
    {res::dialogC7, Kind::Quiet, LINES(dialogC7)},
    {res::dialogZ1, Kind::Interrupting, LINES(dialogZ1)},
    {res::dialogZ2, Kind::Interrupting, LINES(dialogZ2)},
    {res::dialogZ3, Kind::Interrupting, LINES(dialogZ3)},
    {res::DialogEnding, Kind::Interrupting, LINES(DialogEnding)},
    {res::DialogFirstResource_Cancelled, Kind::Interrupting, LINES(DialogFirstResource_Cancelled)},
    {res::DialogFirstNoFuel, Kind::Interrupting, LINES(DialogFirstNoFuel)},
    {res::DialogFirstEdges, Kind::QuietNoSequence, LINES(DialogFirstEdges)},
    {res::DialogIntro_1, Kind::Unconditional, LINES(DialogIntro_1)},
    {res::DialogIntro_2, Kind::Interrupting, LINES(DialogIntro_2)},
    {res::DialogIntro_3, Kind::Interrupting, LINES(DialogIntro_3)},
    {res::DialogIntro_B1, Kind::Interrupting, LINES(DialogIntro_B1)},
    {res::DialogIntro_B2, Kind::Interrupting, LINES(DialogIntro_B2)},
    {res::DialogIntro_B3, Kind::Interrupting, LINES(DialogIntro_B3)},
    {res::DialogIntro_Floating1, Kind::Interrupting, LINES(DialogIntro_Floating1)},
    {res::DialogIntro_Floating2, Kind::Interrupting, LINES(DialogIntro_Floating2)},
    {res::DialogIntro_Obstacle, Kind::Interrupting, LINES(DialogIntro_Obstacle)},
    {res::DialogIntro_Terra1, Kind::Interrupting, LINES(DialogIntro_Terra1)},
    {res::DialogIntro_Terra2, Kind::Interrupting, LINES(DialogIntro_Terra2)},
    {res::DialogIntro_Terra3, Kind::Interrupting, LINES(DialogIntro_Terra3)},
    {res::DialogIntro_Aliens1, Kind::Interrupting, LINES(DialogIntro_Aliens1)},
    {res::DialogIntro_Aliens2, Kind::Interrupting, LINES(DialogIntro_Aliens2)},
    {res::DialogIntro_Aliens3, Kind::Interrupting, LINES(DialogIntro_Aliens3)},
    {res::DialogIntro_Aliens3_Hostile, Kind::Interrupting, LINES(DialogIntro_Aliens3_Hostile)},
    {res::DialogIntro_Reavers1, Kind::Interrupting, LINES(DialogIntro_Reavers1)},
    {res::DialogIntro_Reavers2, Kind::Interrupting, LINES(DialogIntro_Reavers2)},
    {res::DialogIntro_Indicator1, Kind::Interrupting, LINES(DialogIntro_Indicator1)},
    {res::DialogIntro_Indicator2, Kind::Interrupting, LINES(DialogIntro_Indicator2)},
    {res::DialogFirstRescue, Kind::QuietNoSequence, LINES(DialogFirstRescue)},
    {res::DialogFirstRescueAll, Kind::QuietNoSequence, LINES(DialogFirstRescueAll)},
    {res::DialogFirstSun2, Kind::Interrupting, LINES(DialogFirstSun2)},
    {res::DialogFirstBlackHole, Kind::Interrupting, LINES(DialogFirstBlackHole)},
    {res::DialogAlienKilled, Kind::Interrupting, LINES(DialogAlienKilled)},
    {res::DialogReaverKilled, Kind::Interrupting, LINES(DialogAlienKilled)},
    {res::DialogPerfectLanding, Kind::QuietNoSequence, LINES(DialogPerfectLanding)},
    {res::DialogFirstLowFuel, Kind::QuietNoSequence, LINES(DialogFirstLowFuel)},
    {res::DialogFirstLowHull, Kind::QuietNoSequence, LINES(DialogFirstLowHull)},
    {res::DialogFirstLowOxygen, Kind::QuietNoSequence, LINES(DialogFirstLowOxygen)},
    {res::DialogFirstResourceAll, Kind::Quiet, LINES(DialogFirstResourceAll)},
    {res::DialogFirstResourcePart, Kind::Interrupting, LINES(DialogFirstResourcePart)},
};
#undef LINES

// The search compares the text, not the pointers, because the `std::string` operand makes `==`
// compare characters.
bool Says(const ScriptCase& c, const std::string& line)
{
    return std::find(c.lines.begin(), c.lines.end(), line) != c.lines.end();
}

class DialogScriptsTest : public storytest::StoryHarness
{
  protected:
    void SetUp() override
    {
        StoryHarness::SetUp();
        StartInQuietRoom();
        // The counted scripts need a count that has a line. With `threat` at 12, for one,
        // `DialogFirstResourceAll` would say nothing, and with `resources` at 11
        // `DialogFirstResourcePart` would no longer interrupt, so the table's kinds would not
        // hold.
        SetGlobal("threat", 0);
        SetGlobal("resources", 0);
        SetGlobal("humans", 0);
        SetGlobal("hostile", 0);
    }
};

TEST_F(DialogScriptsTest, EachKindAgainstAnOpenBox)
{
    CInstance* lander = CreateLander();
    const std::string opening = "An open box that shows this line.";
    for (const ScriptCase& c : kScripts)
    {
        SCOPED_TRACE(c.script);
        RemoveBoxes();
        // The id is kept rather than the pointer, because an interrupting script removes this box
        // and the pointer could not be used afterwards.
        const int openId = Create(res::oTextbox)->id;
        // This text belongs to no script, so finding it later means that nothing was said.
        SetLine(opening.c_str());
        Say(c.script, lander);
        // The lander's own step reuses its `a`: read the kept box id first.
        const double keptBox = Number(lander, "a");
        Steps(1);
        const auto boxes = Instances(res::oTextbox);
        // Looks for the old box by id, since the number of boxes alone cannot tell a kept box from
        // a replaced one.
        const bool oldStays =
            std::any_of(boxes.begin(), boxes.end(), [&](CInstance* box) { return box->id == openId; });
        switch (c.kind)
        {
        case Kind::Quiet:
        case Kind::QuietNoSequence:
            EXPECT_EQ(CurrentLine(), opening);
            EXPECT_EQ(boxes.size(), 1u);
            EXPECT_TRUE(oldStays);
            break;
        case Kind::Interrupting:
            EXPECT_TRUE(Says(c, CurrentLine())) << CurrentLine();
            // Ends the test on a wrong count, because `boxes[0]` is read below.
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_FALSE(oldStays);
            // The lander must hold the id of the new box, not that of the one just removed.
            EXPECT_EQ(keptBox, boxes[0]->id);
            break;
        case Kind::Unconditional:
            EXPECT_TRUE(Says(c, CurrentLine())) << CurrentLine();
            EXPECT_EQ(boxes.size(), 2u);
            EXPECT_TRUE(oldStays);
            break;
        }
    }
}

TEST_F(DialogScriptsTest, IntoSilenceEveryScriptSpeaksAndWithoutALanderNoneDoes)
{
    for (const ScriptCase& c : kScripts)
    {
        SCOPED_TRACE(c.script);
        SetLine("before");
        // An `oDialog` calls the script while no lander exists, so there is a valid caller but
        // nobody to speak.
        CInstance* nobody = Create(res::oDialog);
        Say(c.script, nobody);
        EXPECT_EQ(Count(res::oTextbox), 0);
        EXPECT_EQ(CurrentLine(), "before");
        // The `oDialog` must be gone before the second half, or the `QuietNoSequence` scripts
        // would wait for it and stay silent.
        Destroy(nobody);
        Steps(1);

        CInstance* lander = CreateLander();
        Say(c.script, lander);
        EXPECT_TRUE(Says(c, CurrentLine())) << CurrentLine();
        ASSERT_EQ(Count(res::oTextbox), 1);
        EXPECT_EQ(Number(lander, "a"), Instances(res::oTextbox)[0]->id);
        // Removing the lander restores the state that the first half of the next round relies on.
        Destroy(lander);
        RemoveBoxes();
    }
}

TEST_F(DialogScriptsTest, QuietNoSequenceLinesWaitOutAnIntroSequence)
{
    CInstance* lander = CreateLander();
    // No text box is open here, so the silence can only come from this instance.
    Create(res::oDialog);
    SetLine("before");
    // These are the seven scripts marked `QuietNoSequence` in the table; a script given that kind
    // there belongs in this list too.
    for (int script :
         {res::DialogFirstRescue, res::DialogFirstRescueAll, res::DialogPerfectLanding,
          res::DialogFirstLowFuel, res::DialogFirstLowHull, res::DialogFirstLowOxygen, res::DialogFirstEdges})
        Say(script, lander);
    EXPECT_EQ(Count(res::oTextbox), 0);
    EXPECT_EQ(CurrentLine(), "before");
}

TEST_F(DialogScriptsTest, AnInterruptingThenAQuietLineInOneStepKeepsTheFirst)
{
    CInstance* lander = CreateLander();
    Say(res::DialogIntro_2, lander);
    // No step runs between the two calls, so the quiet script must notice a box made in the same
    // step.
    Say(res::dialogA1, lander);
    EXPECT_EQ(CurrentLine(), dialogtext::DialogIntro_2[0]);
    EXPECT_EQ(Count(res::oTextbox), 1);
}

TEST_F(DialogScriptsTest, CountedScriptsPickByTheCountAndFallSilentPastIt)
{
    struct Case
    {
        int script;
        const char* global;
        double count;
        bool boxOpen;
        const char* expected; // null: nothing said
    } cases[] = {
        {res::DialogFirstResourceAll, "threat", 0, false, dialogtext::DialogFirstResourceAll[0]},
        {res::DialogFirstResourceAll, "threat", 11, false, dialogtext::DialogFirstResourceAll[11]},
        {res::DialogFirstResourceAll, "threat", 11, true, nullptr},
        {res::DialogFirstResourceAll, "threat", 12, false, nullptr},
        {res::DialogFirstResourcePart, "resources", 0, true,
         "THAT SHOULD BE ENOUGH. THE PLANET WILL RECOVER."},
        {res::DialogFirstResourcePart, "resources", 5, false, dialogtext::DialogFirstResourcePart[5]},
        {res::DialogFirstResourcePart, "resources", 11, true, nullptr},
        {res::DialogFirstResourcePart, "resources", 11, false, dialogtext::DialogFirstResourcePart[11]},
        {res::DialogFirstResourcePart, "resources", 12, false, nullptr},
        {res::dialogC5, "humans", 0, false, dialogtext::dialogC5[1]},
        {res::dialogC5, "humans", 1, false, dialogtext::dialogC5[0]},
        {res::DialogFirstRescueAll, "humans", 0, false, dialogtext::DialogFirstRescueAll[0]},
        {res::DialogFirstRescueAll, "humans", 1, false, dialogtext::DialogFirstRescueAll[1]},
        {res::DialogFirstRescueAll, "humans", 2, false, dialogtext::DialogFirstRescueAll[2]},
        {res::DialogFirstRescueAll, "humans", 6, false, dialogtext::DialogFirstRescueAll[2]},
    };
    CInstance* lander = CreateLander();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.global) + " " + std::to_string(c.count) + (c.boxOpen ? " open" : ""));
        RemoveBoxes();
        if (c.boxOpen) Create(res::oTextbox);
        // Sets a known line first, so that a silent script can be told from one that repeats the
        // line of the case before.
        SetLine("before");
        SetGlobal(c.global, c.count);
        Say(c.script, lander);
        EXPECT_EQ(CurrentLine(), c.expected ? c.expected : "before");
    }
}

TEST_F(DialogScriptsTest, KillsRegretWhilePeacefulAndDefyOnceHostile)
{
    const auto& lines = dialogtext::DialogAlienKilled;
    // The order of lines in the array carries meaning: the first four regret and the rest defy. A
    // line inserted among the first four would shift this border.
    const std::vector<std::string> regretful(lines.begin(), lines.begin() + 4);
    const std::vector<std::string> defiant(lines.begin() + 4, lines.end());
    struct Case
    {
        int script;
        double hostile;
        // A reference into the two vectors above, which must therefore be declared before the
        // cases.
        const std::vector<std::string>& from;
    } cases[] = {{res::DialogAlienKilled, 0, regretful},
                 {res::DialogAlienKilled, 1, defiant},
                 {res::DialogReaverKilled, 0, defiant}};
    CInstance* lander = CreateLander();
    // One call shows only one line of the set, so each case is repeated eight times to catch a
    // pick from the wrong half.
    for (const Case& c : cases)
        for (int repeat = 0; repeat < 8; ++repeat)
        {
            SetGlobal("hostile", c.hostile);
            Say(c.script, lander);
            EXPECT_NE(std::find(c.from.begin(), c.from.end(), CurrentLine()), c.from.end()) << CurrentLine();
        }
}

TEST_F(DialogScriptsTest, OpeningLinesOfTheFlightBExchangesScheduleTheirFollowUpOnlyWhenShown)
{
    // The lander only has to exist; the calls below come from an `oDialog`, whose own alarm is the
    // one checked.
    CreateLander();
    for (int script : {res::dialogB1, res::dialogB3})
    {
        CInstance* caller = Create(res::oDialog);
        Create(res::oTextbox);
        Say(script, caller);
        // The open box silences the script, and the alarm must stay unset, or a reply would follow
        // a line nobody saw.
        EXPECT_EQ(Alarm(caller, 1), -1);
        RemoveBoxes();
        Say(script, caller);
        // With the box gone the same caller speaks, and its follow-up is due in 180 steps.
        EXPECT_EQ(Alarm(caller, 1), 180);
        Destroy(caller);
        RemoveBoxes();
    }
}

} // namespace
