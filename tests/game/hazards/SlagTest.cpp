// Slag: its lifetime, its tail pieces and how small they get.

#include "tests/game/lander/LanderFixture.h"

namespace
{

using landertest::LanderFixture;

// Runs slag and the tail pieces it sheds through real game steps, checking ranges where a start
// value or piece count may vary. One test takes three kinds through a table and a single step
// each. The other follows a medium slag to its end and on until its pieces are gone too. Counting
// skips marked instances, so an instance that ends in a step no longer counts after it.
class SlagTest : public LanderFixture
{
};

TEST_F(SlagTest, EachKindSetsItsSpeedScalerAndDepth)
{
    struct Case
    {
        int object;
        double minSpeed, maxSpeed, scalerAfterOneStep;
        bool frontDepth;
        int maxPiecesPerStep;
    } cases[] = {
        {res::oSlagMedium, 3, 9, 2.9, false, 4},
        {res::oSlagTrail, 1, 3.5, 1.5, true, 4},
        {res::oSlagTrailSmall, 1, 3.5, 0.9, true, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.object);
        CInstance* slag = Place(c.object, 1000, 1000);
        EXPECT_GE(slag->speed, c.minSpeed);
        EXPECT_LT(slag->speed, c.maxSpeed);
        EXPECT_FLOAT_EQ(slag->friction, 0.25);
        EXPECT_EQ(slag->image_xscale, slag->image_yscale);
        if (c.frontDepth)
        {
            EXPECT_GE(slag->depth, -3);
            EXPECT_LE(slag->depth, -1);
        }
        // Pieces shed by an earlier case may still be drifting, so only the growth over this one
        // step is held against the limit.
        const int before = Count(res::oSlagTailScaling);
        Steps(1);
        EXPECT_NEAR(GetVar(slag, "scaler"), c.scalerAfterOneStep, 1e-9);
        EXPECT_LE(Count(res::oSlagTailScaling) - before, c.maxPiecesPerStep);
        for (CInstance* piece : Instances(res::oSlagTailScaling))
        {
            EXPECT_GT(piece->speed, 0.249);
            EXPECT_LT(piece->speed, 0.376);
        }
        CallBuiltIn("instance_destroy", {}, slag, slag);
    }
}

TEST_F(SlagTest, SlagLivesThirtyStepsAndItsPiecesAtMostTwenty)
{
    CInstance* slag = Place(res::oSlagMedium, 1000, 1000);
    Steps(29);
    EXPECT_FALSE(slag->marked);
    EXPECT_GT(Count(res::oSlagTailScaling), 0);
    Steps(1);
    EXPECT_EQ(Count(res::oSlagMedium), 0);
    // The slag is gone after step 30 and sheds nothing more, so these steps only need to outlast
    // its last pieces.
    Steps(21);
    EXPECT_EQ(Count(res::oSlagTailScaling), 0);
}

} // namespace
