// The in-flight text box: its typing, fade and fixed life.

#include <cmath>

#include "tests/game/story/StoryHarness.h"

namespace
{

class TextboxTest : public storytest::StoryHarness
{
};

TEST_F(TextboxTest, TypesTheLineFadesInAndGoesTwoHundredStepsAfterCreation)
{
    StartInQuietRoom();
    // The lander comes first, because a box without one is gone after a single step, as the next
    // test shows.
    CInstance* lander = CreateLander();
    Say(res::dialogA1, lander);
    ASSERT_EQ(Instances(res::oTextbox).size(), 1u);
    CInstance* box = Instances(res::oTextbox)[0];
    const int length = int(CurrentLine().size());

    // The opacity gains 0.5 a step and is not held at 1, hence the 1.1 after two steps.
    EXPECT_DOUBLE_EQ(Number(box, "opac"), 0.1);
    EXPECT_DOUBLE_EQ(Number(box, "chr_"), 1);
    Steps(1);
    EXPECT_DOUBLE_EQ(Number(box, "opac"), 0.6);
    Steps(1);
    EXPECT_DOUBLE_EQ(Number(box, "opac"), 1.1);

    // A line of n characters is whole 2(n - 1) steps after creation.
    Steps(2 * (length - 1) - 3);
    // One step short of whole: the 2 steps above and these make 2(n - 1) - 1. The 10 steps after
    // the last character show that the count stops at the length.
    EXPECT_LT(Number(box, "chr_"), length);
    Steps(1);
    EXPECT_DOUBLE_EQ(Number(box, "chr_"), length);
    Steps(10);
    EXPECT_DOUBLE_EQ(Number(box, "chr_"), length);

    // Brings the age of the box to 180 whatever the line's length; for 41 characters 90 steps have
    // passed and 90 remain. The line may have at most 86 characters, or the number turns negative.
    // The box then lives through step 199 and goes at step 200.
    Steps(180 - 2 * (length - 1) - 10);
    EXPECT_DOUBLE_EQ(Number(box, "fadeout"), 1);
    Steps(19);
    ASSERT_EQ(Count(res::oTextbox), 1);
    Steps(1);
    EXPECT_EQ(Count(res::oTextbox), 0);
    EXPECT_EQ(LastReport(), "");
}

TEST_F(TextboxTest, WithoutALanderTheBoxGoesBeforeItIsDrawn)
{
    StartInQuietRoom();
    Create(res::oTextbox);
    Steps(1);
    EXPECT_EQ(Count(res::oTextbox), 0);
}

TEST_F(TextboxTest, AnEmptyLineTypesNothingButTheBoxLivesItsTime)
{
    StartInQuietRoom();
    CreateLander();
    CInstance* box = Create(res::oTextbox);
    // The line is emptied after the box is made, and the typing count stays at its starting 1 for
    // the whole life of the box.
    SetLine("");
    Steps(199);
    EXPECT_DOUBLE_EQ(Number(box, "chr_"), 1);
    Steps(1);
    EXPECT_EQ(Count(res::oTextbox), 0);
}

} // namespace
