// Terrain features pick their sprite once and grey step by step, for good,
// once their planet has no ecosystem left.

#include <gtest/gtest.h>

#include "tests/game/bodies/SurfaceHarness.h"

namespace
{

constexpr double kWhiteBlend = 16777215;

// The same level in each colour byte, so Grey(110), the darkest blend expected here, is 110 *
// 65793 = 7237230.
double Grey(int level)
{
    return level + level * 256.0 + level * 65536.0;
}

class TerrainFeaturesTest : public surfacetest::SurfaceHarness
{
};

TEST_F(TerrainFeaturesTest, FirstGreyComesAtTheFirstCheckAndStopsAt110)
{
    struct Case
    {
        int object;
        // The step of the first check, 1 or 2. Later checks follow every 3 steps, so the two
        // groups stay one step apart all the way down.
        int firstCheck;
    } cases[] = {
        {res::oSeaPillar, 2},       {res::oCliff, 2},
        {res::oBushMountain, 2},    {res::oBushMountainDist, 2},
        {res::oVolcano, 2},         {res::oVolcanoDist, 2},
        {res::oTropicalVolcano, 2}, {res::oTropicalVolcanoDist, 1},
        {res::oForestMountain, 2},  {res::oForestMountainDist, 2},
        {res::oSandDune, 2},        {res::oSandDuneDist, 2},
        {res::oMountain, 2},        {res::oMountainDist, 2},
        {res::oGlacier, 2},         {res::oGlacierDist, 1},
        {res::oSnowDune, 2},
    };
    // All on one planet, each counting its own checks.
    CInstance* body = MakePlanet(1, 0);
    // One feature of each object is made, which is why expectTint can take the first instance it
    // finds.
    for (const Case& c : cases)
        RunOn(body, res::SpawnFixed, 0.5, 1, 0, c.object);
    // Checks all features at one moment, with one expected tint for each group. The step is used
    // only in the failure message; the caller has to run the steps itself.
    auto expectTint = [&](int step, double tintOfEarly, double tintOfLate)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.object << " at step " << step);
            CInstance* feature = Instances(c.object).at(0);
            const double tint = c.firstCheck == 1 ? tintOfEarly : tintOfLate;
            EXPECT_EQ(Field(feature, "tint"), tint);
            EXPECT_EQ(Number(feature, "image_blend"),
                      tint == 255 ? kWhiteBlend : Grey(static_cast<int>(tint)));
        }
    };
    expectTint(0, 255, 255);
    Steps(1);
    expectTint(1, 254, 255);
    Steps(1);
    expectTint(2, 254, 254);
    // Two steps have passed, and 2 + 428 = 430 = 1 + 3 * 143. The early group has then made 144
    // checks (255 - 144 = 111), but the late group, last checked at 428, only 143 (112).
    Steps(3 * 143 - 1); // the early ones' 144th check
    expectTint(430, 111, 112);
    Steps(1);
    expectTint(431, 111, 111);
    // Step 433 is the early group's 145th check and reaches 110; the late group gets there one
    // step later. The 30 steps after that would hold ten more checks, so an unchanged 110 shows
    // the floor.
    Steps(2);
    expectTint(433, 110, 111);
    Steps(1);
    expectTint(434, 110, 110);
    Steps(30);
    expectTint(464, 110, 110);
}

TEST_F(TerrainFeaturesTest, LivingOrVanishedPlanetsLeaveTheBlendAlone)
{
    CInstance* living = MakePlanet(1, 4);
    RunOn(living, res::SpawnFixed, 0.5, 1, 0, res::oGlacier);
    CInstance* gone = MakePlanet(1, 0);
    RunOn(gone, res::SpawnFixed, 0.5, 1, 0, res::oGlacierDist);
    // Destroyed before any step is run, so the feature's first check already finds no planet,
    // although that planet's resource was 0.
    CallBuiltIn("instance_destroy", {}, gone);
    // Long enough for 14 checks by the distant glacier (steps 1, 4, up to 40) and 13 by the near
    // one.
    Steps(40);
    for (int object : {res::oGlacier, res::oGlacierDist})
    {
        CInstance* feature = Instances(object).at(0);
        EXPECT_EQ(Number(feature, "image_blend"), kWhiteBlend);
        EXPECT_EQ(Field(feature, "tint"), 255);
        // The alarm is still set, so both features go on checking even though nothing has changed.
        EXPECT_GE(Number(feature, "alarm", 1), 1);
    }
}

TEST_F(TerrainFeaturesTest, SpritesComeFromTheirOwnSeries)
{
    // The distant volcano may get any of five sprites, so creation is repeated to give a pick from
    // a wrong series a chance to show. No step is run, as the sprite is already set when the
    // instance is created.
    for (int round = 0; round < 30; ++round)
    {
        CInstance* mountain = Create(100, 100, res::oMountain);
        EXPECT_EQ(Number(mountain, "sprite_index"), res::sMountain);
        CInstance* far = Create(100, 100, res::oTropicalVolcanoDist);
        const double sprite = Number(far, "sprite_index");
        EXPECT_TRUE(sprite == res::sTropicalMountain1 || sprite == res::sTropicalMountain2 ||
                    sprite == res::sTropicalMountain3 || sprite == res::sTropicalMountain4 ||
                    sprite == res::sTropicalMountain5)
            << sprite;
    }
}

} // namespace
