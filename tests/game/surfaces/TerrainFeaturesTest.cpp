// Terrain features pick their sprite once and grey step by step, for good,
// once their planet has no ecosystem left.

#include <gtest/gtest.h>

#include "tests/game/surfaces/SurfaceHarness.h"

namespace
{

// Spawns terrain features, advances the game a counted number of steps and compares their tint and
// blend colour with exact values. The greying test follows a feature from tint 255 down to its
// floor of 110, and the other two cover blends that must stay white and the sprite held right
// after creation. Step counts carry the meaning here, so an added or dropped Steps call shifts the
// expected values.
constexpr double kWhite = 16777215;

// Puts one level in all three colour bytes: Grey(254) is 254 * 65793 = 16711422, and Grey(255)
// would equal kWhite.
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
        int firstCheck;
    } cases[] = {
        {res::oSeaPillar, 2},        {res::oCliff, 2},          {res::oBushMountain, 2},
        {res::oBushMountainDist, 2}, {res::oVolcano, 2},        {res::oVolcanoDist, 2},
        {res::oTropicalVolcano, 2},  {res::oTropicalVolcanoDist, 1}, {res::oForestMountain, 2},
        {res::oForestMountainDist, 2}, {res::oSandDune, 2},     {res::oSandDuneDist, 2},
        {res::oMountain, 2},         {res::oMountainDist, 2},   {res::oGlacier, 2},
        {res::oGlacierDist, 1},      {res::oSnowDune, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.object);
        CInstance* body = MakePlanet(1, 0);
        RunOn(body, res::SpawnFixed, 0.5, 1, 0, c.object);
        CInstance* feature = Instances(c.object).back();
        EXPECT_EQ(Field(feature, "tint"), 255);
        Steps(c.firstCheck - 1);
        EXPECT_EQ(Number(feature, "image_blend"), kWhite);
        Steps(1);
        EXPECT_EQ(Number(feature, "image_blend"), Grey(254));
        EXPECT_EQ(Field(feature, "tint"), 254);
        // Checks come three steps apart, so 429 steps bring 143 more of them: 254 - 143 = 111.
        Steps(3 * 143);
        EXPECT_EQ(Field(feature, "tint"), 111); // 144 checks so far
        Steps(3);
        EXPECT_EQ(Field(feature, "tint"), 110);
        EXPECT_EQ(Number(feature, "image_blend"), Grey(110));
        // Room for ten further checks, which must not take the tint below 110.
        Steps(30);
        EXPECT_EQ(Field(feature, "tint"), 110);
        EXPECT_EQ(Number(feature, "image_blend"), Grey(110));
        CallBuiltIn("instance_destroy", {}, feature);
    }
}

TEST_F(TerrainFeaturesTest, LivingOrVanishedPlanetsLeaveTheBlendAlone)
{
    CInstance* living = MakePlanet(1, 4);
    RunOn(living, res::SpawnFixed, 0.5, 1, 0, res::oGlacier);
    CInstance* gone = MakePlanet(1, 0);
    RunOn(gone, res::SpawnFixed, 0.5, 1, 0, res::oGlacierDist);
    // Destroyed before any step runs, so even the feature's first check finds no planet.
    CallBuiltIn("instance_destroy", {}, gone);
    Steps(40);
    for (int object : {res::oGlacier, res::oGlacierDist})
    {
        CInstance* feature = Instances(object).at(0);
        EXPECT_EQ(Number(feature, "image_blend"), kWhite);
        EXPECT_EQ(Field(feature, "tint"), 255);
        // A pending alarm after 40 steps shows that the check keeps rearming itself although
        // nothing was greyed.
        EXPECT_GE(Number(feature, "alarm", 1), 1);
    }
}

TEST_F(TerrainFeaturesTest, SpritesComeFromTheirOwnSeries)
{
    // The volcano's sprite may be any of five, so one creation could miss a wrong pick; repeating
    // makes that less likely, though no round demands a particular sprite.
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
