// The placement scripts put features on the host's rim: distance, bearing,
// size rules, the first alarm, and the scattered features' twin test.

#include <gtest/gtest.h>

#include "tests/game/bodies/SurfaceHarness.h"

namespace
{

// Runs the placement scripts on planets made by the harness and reads the new features back from
// the list of their object. Results that involve a random draw are held between bounds, the others
// to exact figures. Features outlive the case that made them, so a test that reuses an object
// either looks past the earlier ones or destroys them and steps once before it counts again. The
// last instance in a list is taken to be the newest.
class FeaturePlacementTest : public surfacetest::SurfaceHarness
{
};

TEST_F(FeaturePlacementTest, OneFeatureClusterStandsOnTheRimAtItsShrunkSize)
{
    // Size and first alarm are random draws, so twenty rounds give them a chance to leave their
    // bounds. One feature is added per round and none goes, hence the count of round + 1.
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE(round);
        CInstance* body = MakePlanet(1.5, 3);
        RunOn(body, res::SpawnCluster, 1, 0, 1, 0, 25, 0.4, 1, 0.125, 1, 4, 1, res::oHill);
        ASSERT_EQ(Instances(res::oHill).size(), static_cast<size_t>(round + 1));
        CInstance* feature = Instances(res::oHill).back();
        // The rim of a planet of scale 1.5 lies 1.5 * 128 = 192 px from its centre.
        EXPECT_DOUBLE_EQ(Field(feature, "dist"), 192);
        EXPECT_NEAR(Distance(feature, body), 192, 1e-3);
        // Grading takes 0.125 off the full size of 1 for a lone feature. The size then centres on
        // 0.4 * 0.875 = 0.35 and may fall a quarter of that to either side: 0.35 - 0.0875 = 0.2625
        // up to 0.4375.
        EXPECT_DOUBLE_EQ(Field(feature, "sizemod"), 0.875);
        EXPECT_GE(Field(feature, "sizex"), 0.2625 - 1e-6);
        EXPECT_LT(Field(feature, "sizex"), 0.4375);
        EXPECT_DOUBLE_EQ(Field(feature, "sizex"), Field(feature, "sizey"));
        EXPECT_EQ(Field(feature, "scale"), 1);
        EXPECT_EQ(Field(feature, "planet"), Number(body, "id"));
        EXPECT_EQ(Number(feature, "image_angle"), static_cast<float>(Field(feature, "dirbase")));
        EXPECT_GE(Number(feature, "alarm", 0), 5);
        EXPECT_LE(Number(feature, "alarm", 0), 9);
    }
}

TEST_F(FeaturePlacementTest, ClusterSizesFollowTheGradingAndRandomSwitches)
{
    struct Case
    {
        // Graded, feature k of four gets 1 - 0.2 * (4 - k): 0.2 for the first, 0.8 for the last.
        // Ungraded ones keep 1. With the random switch off the drawn scale stays 0.5, graded or
        // not.
        double graded, randomSize;
        double expectedScale[4]; // 0: not fixed by the switches
        double expectedSizemod[4];
    } cases[] = {
        {1, 0, {0.5, 0.5, 0.5, 0.5}, {0.2, 0.4, 0.6, 0.8}},
        {0, 0, {0.5, 0.5, 0.5, 0.5}, {1, 1, 1, 1}},
        {0, 1, {0, 0, 0, 0}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.graded << " " << c.randomSize);
        CInstance* body = MakePlanet(1, 3);
        // The cases share one object and nothing is destroyed between them, so the new features
        // start at this index.
        const size_t before = Instances(res::oJaggy).size();
        RunOn(body, res::SpawnCluster, 1, 0, 4, 0, 25, 0.5, c.graded, 0.2, c.randomSize, 4, 1, res::oJaggy);
        const auto made = Instances(res::oJaggy);
        ASSERT_EQ(made.size(), before + 4);
        // Feature k may stand up to k * 25 degrees off, the fourth up to 75. The difference is not
        // wrapped at 360, so the check relies on bearings past a full turn being left as they are.
        for (int k = 0; k < 4; ++k)
        {
            CInstance* feature = made[before + k];
            EXPECT_NEAR(Field(feature, "sizemod"), c.expectedSizemod[k], 1e-12);
            if (c.expectedScale[k] > 0)
            {
                EXPECT_FLOAT_EQ(Number(feature, "image_xscale"), c.expectedScale[k]);
            }
            EXPECT_GE(Number(feature, "image_xscale"), 0.5 / 2.5 - 1e-6);
            // The first feature lies exactly on the cluster bearing; the rest fan out.
            EXPECT_LE(std::abs(Field(feature, "dirbase") - Field(body, "dirbase")), k * 25 + 1e-9);
        }
    }
}

TEST_F(FeaturePlacementTest, BearingsOfTheFixedAndLocatedPlacements)
{
    CInstance* body = MakePlanet(1.5, 3);
    SetField(body, "center", 45);

    // The angle counts from the planet's center: 45 + 45 = 90, which is straight up, so the city
    // shares the planet's x and its y is 192 less.
    RunOn(body, res::SpawnFixed, 0.4, 1, 45, res::oCity1);
    CInstance* city = Instances(res::oCity1).at(0);
    EXPECT_EQ(Field(city, "dirbase"), 90);
    EXPECT_EQ(Number(city, "direction"), 90);
    EXPECT_NEAR(Number(city, "x"), Number(body, "x"), 1e-3);
    EXPECT_NEAR(Number(city, "y"), Number(body, "y") - 192, 1e-3);
    EXPECT_FLOAT_EQ(Number(city, "image_xscale"), 0.4);
    EXPECT_EQ(Field(city, "basesize"), 0.4);

    // The same center and angle give 45 here, not 90, and the delay of 5 to 9 steps sits on alarm
    // 1, where the cluster's features use alarm 0.
    RunOn(body, res::SpawnFixedX, 0.3, 0, 45, res::oCity2);
    CInstance* fixedX = Instances(res::oCity2).at(0);
    EXPECT_EQ(Field(fixedX, "dirbase"), 45);
    EXPECT_EQ(Field(fixedX, "collected"), 0);
    EXPECT_EQ(Field(fixedX, "scale"), 0);
    EXPECT_GE(Number(fixedX, "alarm", 1), 5);
    EXPECT_LE(Number(fixedX, "alarm", 1), 9);

    // Two clusters of one feature each: with nothing to fan out, both lie exactly on the bearing
    // passed last.
    RunOn(body, res::SpawnClusterFixed, 2, 0, 1, 0, 25, 0.4, 1, 0.1, 1, 4, 1, res::oCity3, 280);
    for (CInstance* feature : Instances(res::oCity3))
        EXPECT_EQ(Field(feature, "dirbase"), 280);

    // Clusters may fall 11.25 degrees to either side of center, so 100 gives 88.75 up to, but not
    // including, 111.25.
    SetField(body, "center", 100);
    RunOn(body, res::SpawnClusterLocation, 5, 0, 1, 0, 25, 0.4, 1, 0.1, 1, 4, 1, res::oCity4);
    ASSERT_EQ(Instances(res::oCity4).size(), 5u);
    for (CInstance* feature : Instances(res::oCity4))
    {
        EXPECT_GE(Field(feature, "dirbase"), 88.75);
        EXPECT_LT(Field(feature, "dirbase"), 111.25);
    }
}

TEST_F(FeaturePlacementTest, OnlyScatteredFeaturesMeetingATwinFurtherOutRemoveThemselves)
{
    // A host of no radius stacks every feature on its centre, where each
    // later one meets the first.
    struct Case
    {
        int script;
        size_t survivors;
    } cases[] = {{res::SpawnScattered, 1}, {res::SpawnCluster, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        CInstance* body = MakePlanet(1, 3);
        SetField(body, "planetscale", 0);
        // The scattered script takes no cluster or grading arguments, so the two need separate
        // lists. Both ask for three features.
        if (c.script == res::SpawnScattered)
            RunOn(body, c.script, 3, 0, 0.5, 1, 4, 1, res::oSepiaRock);
        else
            RunOn(body, c.script, 1, 0, 3, 0, 25, 0.5, 1, 0.1, 1, 4, 1, res::oSepiaRock);
        Steps(1);
        EXPECT_EQ(Instances(res::oSepiaRock).size(), c.survivors);
        for (CInstance* feature : Instances(res::oSepiaRock))
            CallBuiltIn("instance_destroy", {}, feature);
        // The destroyed features must be gone before the next case counts the same object.
        Steps(1);
    }
}

TEST_F(FeaturePlacementTest, ScatteredCountsAndSizes)
{
    CInstance* body = MakePlanet(2, 3);
    RunOn(body, res::SpawnScattered, 6, 0, 0.4, 0, 4, 1, res::oBlueRock);
    const auto made = Instances(res::oBlueRock);
    EXPECT_LE(made.size(), 6u);
    // Without a single feature the loop below would check nothing.
    ASSERT_GE(made.size(), 1u);
    for (CInstance* feature : made)
    {
        EXPECT_FLOAT_EQ(Number(feature, "image_xscale"), 0.4);
        EXPECT_NEAR(Distance(feature, body), 256, 1e-3);
        EXPECT_EQ(Number(feature, "direction"), static_cast<float>(Field(feature, "dirbase")));
    }
}

} // namespace
