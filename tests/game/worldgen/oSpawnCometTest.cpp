// The comet trigger: a 320 x 320 area that sends one comet in from beyond a
// side of the view when the lander touches it, and is gone.

#include <vector>

#include "tests/game/support/BuiltInVars.h"
#include "tests/game/worldgen/HazardTriggerHarness.h"

void qbl_Object_oSpawnComet_Collision_15(CInstance* self, CInstance* other);

namespace
{

using gamevars::alarm;
using gamevars::direction;
using gamevars::image_angle;
using gamevars::image_xscale;
using gamevars::image_yscale;
using gamevars::speed;
using gamevars::xVar;
using gamevars::yVar;

class SpawnCometTest : public worldgentest::HazardTriggerHarness
{
};

TEST_F(SpawnCometTest, OneTouchSendsOneCometAndTheTriggerIsGone)
{
    SetView(kViewLeft, kViewTop, kViewWidth, kViewHeight);
    // The lander stands inside the area's far corner, 300 px from the
    // trigger's own corner.
    Create(res::oSpawnComet, kLanderX - 300, kLanderY - 300);
    Steps(1);
    const std::vector<CInstance*> comets = Instances(res::oComet);
    ASSERT_EQ(comets.size(), 1u);
    CInstance* comet = comets[0];
    EXPECT_EQ(Number(comet, "mass"), 50);
    EXPECT_NEAR(Number(comet, image_xscale), 0.9, 1e-6);
    EXPECT_NEAR(Number(comet, image_yscale), 0.9, 1e-6);
    EXPECT_EQ(Number(comet, speed), 10);
    EXPECT_EQ(Number(comet, alarm, 0), 60);
    EXPECT_NEAR(Number(comet, image_angle), Number(comet, direction), 1e-4);
    EXPECT_EQ(CallBuiltIn("instance_number", {res::oSpawnComet}).Real(), 0);
    Steps(2);
    EXPECT_EQ(Instances(res::oComet).size(), 1u);
}

TEST_F(SpawnCometTest, ALanderOutsideTheAreaSendsNothing)
{
    CInstance* trigger = Create(res::oSpawnComet, kLanderX + 60, kLanderY - 100);
    EXPECT_EQ(Number(trigger, image_xscale), 10);
    EXPECT_EQ(Number(trigger, image_yscale), 10);
    Steps(3);
    EXPECT_TRUE(Instances(res::oComet).empty());
    EXPECT_EQ(Instances(res::oSpawnComet), std::vector<CInstance*>{trigger});
}

TEST_F(SpawnCometTest, CometsEnterFromBeyondTheMiddleHalfOfASideHeadingAcross)
{
    SetView(kViewLeft, kViewTop, kViewWidth, kViewHeight);
    const double right = kViewLeft + kViewWidth, bottom = kViewTop + kViewHeight;
    // Per side: where the comet starts across the side, whether it starts
    // along the side's x, and the heading straight across (the left side's
    // 320 to 400 degrees come out as 320 to 360 and 0 to 40).
    const struct
    {
        double across;
        bool alongX;
        double heading;
    } sides[] = {{kViewTop - 200, true, 270},
                 {bottom + 200, true, 90},
                 {kViewLeft - 200, false, 0},
                 {right + 200, false, 180}};
    int seen[4] = {};
    for (int round = 0; round < 60; ++round)
    {
        CInstance* trigger = Create(res::oSpawnComet, 0, 0);
        qbl_Object_oSpawnComet_Collision_15(trigger, lander_);
        CInstance* comet = Instances(res::oComet).back();
        const double x = Number(comet, xVar), y = Number(comet, yVar);
        int side = -1;
        for (int k = 0; k < 4; ++k)
            if ((sides[k].alongX ? y : x) == static_cast<float>(sides[k].across)) side = k;
        ASSERT_NE(side, -1) << x << ", " << y;
        ++seen[side];
        SCOPED_TRACE(side);
        const double along = sides[side].alongX ? x : y;
        const double start = sides[side].alongX ? kViewLeft : kViewTop;
        const double length = sides[side].alongX ? kViewWidth : kViewHeight;
        EXPECT_GE(along, start + length * 0.25 - 0.01);
        EXPECT_LT(along, start + length * 0.75 + 0.01);
        EXPECT_LE(std::fabs(Turn(sides[side].heading, Number(comet, direction))), 40 + 1e-6);
    }
    for (int k = 0; k < 4; ++k)
        EXPECT_GT(seen[k], 0) << k;
}

} // namespace
