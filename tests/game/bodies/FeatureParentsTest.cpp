// The feature parents keep features on the rim of their turning body every
// 2 steps, plants show their body's stock, and a feature whose body is gone
// stays put with its alarm running.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/bodies/SurfaceHarness.h"

namespace
{

// Spawns features on a planet, steps the game to the moment their alarm 0 fires, and checks where
// and how large they are. A feature moves only when that alarm fires, so each test first reads the
// alarm to learn how many steps to run. ExpectOnRim computes the expected place from the feature's
// own fields and the turn it should last have seen.
class FeatureParentsTest : public surfacetest::SurfaceHarness
{
  protected:
    // Runs the steps until the feature's alarm 0 has just fired.
    void StepsUntilPlaced(CInstance* feature) { Steps(static_cast<int>(Number(feature, "alarm", 0))); }

    // `turn` is the body's direction in degrees at the last placement, not necessarily its present
    // one. The sine is subtracted because y grows downward while angles run counterclockwise. The
    // image angle wraps at 360: a dirbase of 350 with a turn of 40 gives 30.
    static void ExpectOnRim(CInstance* feature, CInstance* body, double turn)
    {
        const double angle = (Field(feature, "dirbase") + turn) * M_PI / 180;
        const double radius = Field(feature, "dist");
        EXPECT_NEAR(Number(feature, "x"), Number(body, "x") + radius * std::cos(angle), 1e-2);
        EXPECT_NEAR(Number(feature, "y"), Number(body, "y") - radius * std::sin(angle), 1e-2);
        EXPECT_NEAR(Number(feature, "image_angle"), std::fmod(Field(feature, "dirbase") + turn, 360), 1e-3);
    }
};

TEST_F(FeatureParentsTest, EachParentFollowsItsBodyFromTheFirstAlarmOnEveryTwoSteps)
{
    for (int object : {res::oHill, res::oHillDist, res::oEvergreen})
    {
        SCOPED_TRACE(object);
        CInstance* body = MakePlanet(1.5, 3);
        RunOn(body, res::SpawnFixed, 0.5, 1, 30, object);
        CInstance* feature = Instances(object).back();
        const double firstAlarm = Number(feature, "alarm", 0);
        ASSERT_GE(firstAlarm, 5);
        ASSERT_LE(firstAlarm, 9);

        Set(body, BuiltInVar("direction"), 40);
        // Stops one step short of the alarm, when the body has turned but the feature must still
        // stand where it was spawned.
        Steps(static_cast<int>(firstAlarm) - 1);
        ExpectOnRim(feature, body, 0); // not yet turned with the body
        Steps(1);
        ExpectOnRim(feature, body, 40);
        // The alarm is set again as it fires, so the next placement comes two steps later.
        EXPECT_EQ(Number(feature, "alarm", 0), 2);

        // The first step after this only counts the alarm down and leaves the feature at 40; the
        // second fires it and brings the feature to 100.
        Set(body, BuiltInVar("direction"), 100);
        Steps(1);
        ExpectOnRim(feature, body, 40);
        Steps(1);
        ExpectOnRim(feature, body, 100);
    }
}

TEST_F(FeatureParentsTest, AFeatureWhoseBodyIsGoneStaysFrozenWithItsAlarmRunning)
{
    CInstance* body = MakePlanet(1.5, 3);
    RunOn(body, res::SpawnFixed, 0.5, 1, 10, res::oHill);
    CInstance* feature = Instances(res::oHill).back();
    StepsUntilPlaced(feature);
    const double x = Number(feature, "x"), y = Number(feature, "y"), angle = Number(feature, "image_angle");
    CallBuiltIn("instance_destroy", {}, body);
    for (int step = 0; step < 6; ++step)
    {
        // Six steps at a period of two cover several firings, so a feature that moved or lost its
        // alarm on a later one is caught too.
        Steps(1);
        EXPECT_EQ(Number(feature, "x"), x);
        EXPECT_EQ(Number(feature, "y"), y);
        EXPECT_EQ(Number(feature, "image_angle"), angle);
        EXPECT_GE(Number(feature, "alarm", 0), 1); // re-armed every time it fires
    }
}

TEST_F(FeatureParentsTest, PlantsShowTheirBaseSizeOrNothingOnABodyWithoutLife)
{
    struct Case
    {
        double resource;
        double growth;
        // The base size 0.6 times the growth: 0.6 * 0.5 gives 0.3. A resource of 0 hides the
        // plant, while -4 shows it just as a positive one does.
        double expectedScale;
    } cases[] = {{3, 1, 0.6}, {3, 0.5, 0.3}, {0, 1, 0}, {-4, 0.5, 0.3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.resource);
        CInstance* body = MakePlanet(1, c.resource);
        RunOn(body, res::SpawnFixed, 0.6, c.growth, 0, res::oCactus);
        CInstance* plant = Instances(res::oCactus).back();
        StepsUntilPlaced(plant);
        EXPECT_FLOAT_EQ(Number(plant, "image_xscale"), c.expectedScale);
        EXPECT_FLOAT_EQ(Number(plant, "image_yscale"), c.expectedScale);
        // The field keeps the growth even where the shown size is 0, so hiding a plant does not
        // lose its stock.
        EXPECT_EQ(Field(plant, "scale"), c.growth);
    }
}

} // namespace
