// The rock-field trigger: it looks for the lander every 18 steps from its
// first look 1 to 10 steps after it is made, and once the lander is within
// 1000 px sends a field of 12 to 36 rocks in from beyond a side of the view.

#include <algorithm>
#include <vector>

#include "lib/Random.h"
#include "tests/game/support/BuiltInVars.h"
#include "tests/game/worldgen/HazardTriggerHarness.h"

// Declared here so that the top-field test can run the trigger's alarm directly and read the rocks
// as they were made, before a step moves them or counts their alarms down. The other launch tests
// let Steps reach the alarm.
void qbl_Object_oSpawnAsteroidField_Alarm_0(CInstance* self, CInstance* other);

namespace
{

using gamevars::alarm;
using gamevars::bbox_top;
using gamevars::direction;
using gamevars::image_angle;
using gamevars::image_speed;
using gamevars::speed;
using gamevars::xVar;
using gamevars::yVar;

// Places triggers at an exact distance from the harness's lander, since the launch depends on that
// distance to the pixel.
class SpawnAsteroidFieldTest : public worldgentest::HazardTriggerHarness
{
  protected:
    // A trigger `gap` px above the lander's box (the trigger's box spans 32 px,
    // its last row 31 below its top).
    CInstance* TriggerAbove(double gap)
    {
        // With the lander's top at 500 and a gap of 100, the trigger goes to y 369; its last row
        // is then at 400, which is 100 px away.
        const double top = Number(lander_, bbox_top);
        CInstance* trigger = Create(res::oSpawnAsteroidField, kLanderX, top - gap - 31);
        // Confirms the geometry at once, so a changed sprite or collision box fails here and not
        // as a puzzling launch or silence later.
        EXPECT_EQ(CallBuiltIn("distance_to_object", {res::oLander}, trigger).Real(), gap);
        return trigger;
    }

    // The rocks made since `before` of them were counted.
    std::vector<CInstance*> NewRocks(size_t before) const
    {
        // Counts on new rocks being listed after the old ones and on none having been removed
        // since `before` was taken.
        const std::vector<CInstance*> rocks = Instances(res::oSpaceJunk);
        return {rocks.begin() + static_cast<std::ptrdiff_t>(before), rocks.end()};
    }
};

TEST_F(SpawnAsteroidFieldTest, EveryTriggerLooksWithinTenStepsEvenOnADrawOfZero)
{
    // The draws the triggers make, then the same draws through their Create.
    constexpr int kTriggers = 120;
    // The same seed is set twice: first to record the draws, then to let the triggers repeat them.
    // The k-th draw matches the k-th trigger only while a trigger's creation takes exactly one
    // draw.
    Random_SetSeed(99);
    std::vector<int> draws;
    for (int k = 0; k < kTriggers; ++k)
        draws.push_back(static_cast<int>(CallBuiltIn("irandom", {10}).Real()));
    // Without a 0 among the draws, the lower limit of 1 would go untested and the test would still
    // pass.
    ASSERT_NE(std::find(draws.begin(), draws.end(), 0), draws.end()) << "no draw of 0 to check";
    Random_SetSeed(99);
    for (int k = 0; k < kTriggers; ++k)
    {
        CInstance* trigger = Create(res::oSpawnAsteroidField, 2000, 2000);
        // irandom(10) gives 0 to 10 inclusive. A draw of 7 sets the alarm to 7, and a draw of 0 is
        // raised to 1.
        EXPECT_EQ(Number(trigger, alarm, 0), std::max(1, draws[k])) << k;
    }
}

TEST_F(SpawnAsteroidFieldTest, ATriggerWhoseDrawIsZeroStillLaunches)
{
    uint32_t seed = 0;
    // Tries seeds from 1 upwards until one gives 0 as its first draw.
    do
        Random_SetSeed(++seed);
    while (CallBuiltIn("irandom", {10}).Real() != 0);
    // The search used up the 0, so the seed is set again to hand that draw to the trigger.
    Random_SetSeed(seed);
    TriggerAbove(100);
    Steps(1);
    EXPECT_GE(Instances(res::oSpaceJunk).size(), 12u);
    EXPECT_EQ(CallBuiltIn("instance_number", {res::oSpawnAsteroidField}).Real(), 0);
}

TEST_F(SpawnAsteroidFieldTest, WaitsEighteenStepsAtATimeUntilTheLanderIsNear)
{
    CInstance* trigger = TriggerAbove(1000);
    // Replaces the random first delay, so the first look falls in the next step.
    Set(trigger, alarm, 1, 0);
    Steps(1);
    // Exactly 1000 px is still too far: the distance has to be below 1000.
    EXPECT_TRUE(Instances(res::oSpaceJunk).empty());
    EXPECT_EQ(Number(trigger, alarm, 0), 18);

    Set(trigger, yVar, Number(trigger, yVar) + 1); // now 999 px away
    // The lander is now in range, but nothing may happen before the 18-step wait is over; the
    // launch comes on the 18th step.
    Steps(17);
    EXPECT_TRUE(Instances(res::oSpaceJunk).empty());
    Steps(1);
    EXPECT_FALSE(Instances(res::oSpaceJunk).empty());
    EXPECT_EQ(CallBuiltIn("instance_number", {res::oSpawnAsteroidField}).Real(), 0);
}

TEST_F(SpawnAsteroidFieldTest, ATopFieldIsCentredAboveTheViewAndItsRocksShareOneCourse)
{
    SetView(kViewLeft, kViewTop, kViewWidth, kViewHeight);
    int topFields = 0;
    for (int round = 0; round < 40; ++round)
    {
        SCOPED_TRACE(round);
        CInstance* trigger = TriggerAbove(100);
        // Rocks of earlier rounds stay in the room, so only those past this count belong to the
        // new field.
        const size_t before = Instances(res::oSpaceJunk).size();
        qbl_Object_oSpawnAsteroidField_Alarm_0(trigger, trigger);
        const double centreX = Number(trigger, "xx"), centreY = Number(trigger, "yy");
        const double heading = Number(trigger, "dir"), base = Number(trigger, "fieldspeed");
        EXPECT_GE(base, 1);
        EXPECT_LT(base, 2);
        const std::vector<CInstance*> rocks = NewRocks(before);
        EXPECT_GE(rocks.size(), 12u);
        EXPECT_LE(rocks.size(), 36u);
        for (CInstance* rock : rocks)
        {
            // Turn measures the difference around the circle, so a course just below 360 counts as
            // close to one just above 0.
            EXPECT_LE(std::fabs(Turn(heading, Number(rock, direction))), 5 + 1e-4);
            EXPECT_NEAR(Number(rock, image_angle), Number(rock, direction), 1e-4);
            EXPECT_GE(Number(rock, speed), base - 0.25 - 1e-6);
            EXPECT_LT(Number(rock, speed), base + 0.25 + 1e-6);
            // The rocks are scattered over a square of 450 px around the field's centre, 225 to
            // each side.
            EXPECT_GE(Number(rock, xVar), centreX - 225 - 0.01);
            EXPECT_LT(Number(rock, xVar), centreX + 225 + 0.01);
            EXPECT_GE(Number(rock, yVar), centreY - 225 - 0.01);
            EXPECT_LT(Number(rock, yVar), centreY + 225 + 0.01);
            const struct
            {
                const char* name;
                double value;
            } fixed[] = {{"grav", 1},   {"isvisible", 0}, {"inview", 0}, {"untouched", 1},
                         {"burnup", 0}, {"mass", 8},      {"canhit", 1}};
            for (const auto& field : fixed)
                EXPECT_EQ(Number(rock, field.name), field.value) << field.name;
            EXPECT_GE(Number(rock, "rot"), -3);
            EXPECT_LT(Number(rock, "rot"), 3);
            EXPECT_EQ(Number(rock, image_speed), 0);
            EXPECT_EQ(Number(rock, alarm, 1), 1);
            EXPECT_GE(Number(rock, alarm, 0), 55);
            EXPECT_LE(Number(rock, alarm, 0), 65);
            EXPECT_GE(Number(rock, alarm, 3), 5);
            EXPECT_LE(Number(rock, alarm, 3), 15);
            EXPECT_GE(Number(rock, alarm, 4), 1);
            EXPECT_LE(Number(rock, alarm, 4), 5);
        }
        // The side is random, and only a top field is centred 300 px above the view. Fields from
        // other sides have had the common checks and skip the rest.
        if (centreY != kViewTop - 300) continue;
        ++topFields;
        EXPECT_GE(centreX, 10320);
        EXPECT_LT(centreX, 10960);
        // Straight down is 270, so a top field heads within 40 degrees of it.
        EXPECT_GE(heading, 230);
        EXPECT_LT(heading, 310);
        for (CInstance* rock : rocks)
        {
            // The centre is at y 19700, and 225 px to either side gives 19475 to 19925.
            EXPECT_GE(Number(rock, yVar), 19475 - 0.01);
            EXPECT_LT(Number(rock, yVar), 19925 + 0.01);
        }
    }
    // Guards against 40 rounds without a top field, in which case the checks above would never
    // have run.
    EXPECT_GT(topFields, 0);
}

} // namespace
