// The opening story: leaving by itself at step 1100, the first skip input
// showing the whole text and the second leaving.

#include "game/DialogText.h"
#include "tests/game/story/StoryHarness.h"
#include "tests/game/support/GameKeys.h"

namespace
{

using gamekeys::kVkEnter;
using gamekeys::kVkM;
using gamekeys::kVkSpace;
using gamekeys::kVkZ;
// The step at which an untouched story leaves, counted from the first step after the room is
// entered.
constexpr int kStorySteps = 1100;

class StoryTest : public storytest::StoryHarness
{
  protected:
    void EnterStory(double clearedTotal, double game)
    {
        // A test may enter the story several times, but the game is started only once; later calls
        // just set the globals and go to the room again.
        if (!started_) Start();
        started_ = true;
        SetGlobal("clearedTotal", clearedTotal);
        SetGlobal("game", game);
        GoToRoomNow(res::Story);
        ASSERT_EQ(g_RoomIndex, res::Story);
    }
    // The key goes up only after the step has run, so exactly one step sees the press.
    void Press(int key)
    {
        PressKey(key);
        Steps(1);
        ReleaseKey(key);
    }
    CInstance* Story() { return Instances(res::oStory).at(0); }

  private:
    bool started_ = false;
};

TEST_F(StoryTest, WithoutInputTheStoryLeavesAtStep1100)
{
#ifdef QB_SANITIZE
    GTEST_SKIP() << "a thousand drawn steps of the story room outlast the checkers' time limit";
#endif
    struct Case
    {
        double clearedTotal, game;
        // With clearedTotal at 0 the story leads to the tutorial whatever the flight. Otherwise
        // the flight picks the room, 2 giving gameB and 5 giving gameZ, and a number without a
        // room, such as 7, leaves the story where it is.
        int room;
    } cases[] = {{0, 3, res::Tutorial}, {1, 2, res::gameB}, {2, 5, res::gameZ}, {1, 7, res::Story}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.room);
        EnterStory(c.clearedTotal, c.game);
        // The room change falls at the end of the frame run by EnterStory, so these are steps 1 to
        // 1099 and the next is step 1100.
        Steps(kStorySteps - 1);
        EXPECT_EQ(g_RoomIndex, res::Story);
        Steps(1);
        EXPECT_EQ(g_RoomIndex, c.room);
    }
}

TEST_F(StoryTest, TheNarrationTypesFromTheFirstStep)
{
#ifdef QB_SANITIZE
    GTEST_SKIP() << "a thousand drawn steps of the story room outlast the checkers' time limit";
#endif
    EnterStory(0, 1);
    Steps(1);
    ASSERT_EQ(Count(res::oTextboxStory), 1);
    EXPECT_EQ(CurrentLine(), dialogtext::dialogStory);
    CInstance* box = Instances(res::oTextboxStory)[0];
    // Typing starts at 1 and gains half a character a step, so n characters are whole at step 2(n
    // - 1). For 100 characters that is step 198: one step has run, 196 follow to reach 99.5, and
    // the last one gives 100.
    const double length = CurrentLine().size();
    // The box was made by the story's first alarm and typed in that step.
    Steps(int(2 * (length - 1)) - 2);
    EXPECT_LT(Number(box, "chr_"), length);
    Steps(1);
    EXPECT_DOUBLE_EQ(Number(box, "chr_"), length);
    EXPECT_LE(Number(Story(), "fadeAlpha"), 1e-9);
}

TEST_F(StoryTest, TheFirstSkipShowsTheWholeTextAndOnlyTheSecondLeaves)
{
    EnterStory(0, 1);
    Press(kVkZ);
    ASSERT_EQ(Count(res::oTextboxStory), 1);
    // A skip does not wait for the typing: it moves the count far past what one step could type.
    EXPECT_GE(Number(Instances(res::oTextboxStory)[0], "chr_"), 1000);
    EXPECT_EQ(Number(Story(), "skip"), 1);
    // Mute is no skip input, so even with the first skip made the story stays for 200 more steps.
    Press(kVkM);
    Steps(200);
    EXPECT_EQ(g_RoomIndex, res::Story);
    Press(kVkEnter);
    EXPECT_EQ(g_RoomIndex, res::Tutorial);
}

TEST_F(StoryTest, TwoSkipKeysInOneStepLeave)
{
    EnterStory(1, 1);
    // Both keys go down before the step runs, so the first skip and the second are both taken
    // within it.
    PressKey(kVkSpace);
    PressKey(kVkZ);
    Steps(1);
    EXPECT_EQ(g_RoomIndex, res::gameA);
}

TEST_F(StoryTest, MuteNeverArmsTheSkip)
{
    EnterStory(0, 1);
    Press(kVkM);
    EXPECT_EQ(Number(Story(), "skip"), 0);
}

} // namespace
