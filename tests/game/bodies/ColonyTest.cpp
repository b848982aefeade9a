// Colonies thin themselves out: overlapping colonies remove each other, and
// one standing on a near olive mountain when it first looks removes itself.

#include <gtest/gtest.h>

#include "tests/game/bodies/SurfaceHarness.h"

namespace
{

class ColonyTest : public surfacetest::SurfaceHarness
{
};

TEST_F(ColonyTest, OfThreeOverlappingColoniesOneSurvives)
{
    for (int n = 0; n < 3; ++n)
        Create(1000, 1000, res::oColony);
    Steps(2);
    EXPECT_EQ(Instances(res::oColony).size(), 1u);
    Steps(30);
    EXPECT_EQ(Instances(res::oColony).size(), 1u);
}

TEST_F(ColonyTest, OnlyANearOliveMountainRemovesAColony)
{
    struct Case
    {
        int mountain;
        size_t survivors;
    } cases[] = {{res::oOliveMountain, 0}, {res::oOliveMountainDist, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mountain);
        Create(1500, 1500, c.mountain);
        CInstance* colony = Create(1500, 1500, res::oColony);
        const double check = Number(colony, "alarm", 11);
        EXPECT_GE(check, 1);
        EXPECT_LE(check, 20);
        Steps(20);
        EXPECT_EQ(Instances(res::oColony).size(), c.survivors);
        for (CInstance* left : Instances(res::oColony))
        {
            EXPECT_GT(Number(left, "alarm", 0), 0); // placement paused for 20 steps after the check
            CallBuiltIn("instance_destroy", {}, left);
        }
        CallBuiltIn("instance_destroy", {}, Instances(c.mountain).at(0));
        Steps(1);
    }
}

} // namespace
