// The art of a solid planet: four mirrored quarter blocks, the atmosphere
// behind them, greying once the ecosystem is gathered, thinning atmospheres.

#include <cmath>

#include "tests/game/support/BuiltInVars.h"
#include "tests/game/support/PlanetHarness.h"

namespace
{

using gamevars::alarm;
using gamevars::image_alpha;
using gamevars::image_blend;
using gamevars::image_xscale;
using gamevars::image_yscale;
using gamevars::xVar;
using gamevars::yVar;

// Equals Grey(255), since 255 * 65793 = 16777215, so an untouched blend and a grey level can be
// compared on one scale.
constexpr double kWhite = 16777215;

class PlanetArtTest : public gametest::PlanetHarness
{
  protected:
    void SetUp() override
    {
        PlanetHarness::SetUp();
        EnterRoom();
    }

    // A planet of size 1 (art scale 0.5) with its art.
    CInstance* ArtPlanet(int artObject, double resource, double x = 400)
    {
        // The planet must exist before the art script runs, because the script runs on it and the
        // blocks record its id in their "planet" variable.
        CInstance* planet =
            NewPlanet(res::oPlanet, res::PlanetInit, x, 300, 1, 0, 25, 7, 18, 125, 1, 175, resource);
        ::Run(res::PlanetArt, planet, planet, artObject, res::oAtmoPink);
        return planet;
    }
    // Puts the same level in all three colour bytes of a blend: Grey(254) is 254 * 65793 =
    // 16711422.
    static double Grey(double level) { return level + level * 256 + level * 65536; }
};

TEST_F(PlanetArtTest, FourMirroredBlocksAndAnAtmosphere)
{
    CInstance* planet = ArtPlanet(res::oPlanetReddish, 0);
    const std::vector<CInstance*> blocks = Instances(res::oPlanetReddish);
    ASSERT_EQ(blocks.size(), 4u);
    // The rows follow the order in which Instances lists the blocks: x is mirrored for odd k and y
    // for k of 2 and 3. The magnitude 0.5 is the art scale of a planet of size 1.
    const double signs[4][2] = {{0.5, 0.5}, {-0.5, 0.5}, {0.5, -0.5}, {-0.5, -0.5}};
    for (size_t k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(Number(blocks[k], image_xscale), signs[k][0]);
        EXPECT_EQ(Number(blocks[k], image_yscale), signs[k][1]);
        EXPECT_EQ(Number(blocks[k], "planet"), planet->id);
        EXPECT_EQ(Number(blocks[k], xVar), 400);
        EXPECT_EQ(Number(blocks[k], yVar), 300);
    }
    const std::vector<CInstance*> atmospheres = Instances(res::oAtmoPink);
    ASSERT_EQ(atmospheres.size(), 1u);
    EXPECT_EQ(Number(atmospheres[0], image_xscale), 1);
    EXPECT_EQ(Number(atmospheres[0], image_yscale), 1);
    EXPECT_EQ(Number(atmospheres[0], "fadeout"), 0);
    // The first alarm may fall anywhere from 1 to 11 steps ahead, so only its range is checked
    // here.
    EXPECT_GE(Number(atmospheres[0], alarm, 1), 1);
    EXPECT_LE(Number(atmospheres[0], alarm, 1), 11);
    EXPECT_TRUE(Unset(atmospheres[0], "planet"));
}

TEST_F(PlanetArtTest, LivingArtGreysOnceItsEcosystemIsGathered)
{
    ArtPlanet(res::oPlanetGrasslands, 0);
    // This second planet is the control: it uses another art object, so Instances keeps the two
    // sets of blocks apart.
    ArtPlanet(res::oPlanetDesert, 9, 2000); // its ecosystem is still there
    // Steps are counted from the start of the test. The first drop comes at step 121 and another
    // every 3 steps, so step 121 + 432 is drop 1 + 432 / 3 = 145 and leaves 255 - 145 = 110. That
    // is the floor, which the last row confirms much later.
    const struct
    {
        int step;
        double tint;
        double blend;
    } timeline[] = {{120, 255, kWhite},          {121, 254, Grey(254)},
                    {124, 253, Grey(253)},       {121 + 432 - 3, 111, Grey(111)},
                    {121 + 432, 110, Grey(110)}, {121 + 900, 110, Grey(110)}};
    int stepsRun = 0;
    for (const auto& t : timeline)
    {
        SCOPED_TRACE(t.step);
        // The timeline holds absolute steps, so only the distance from the previous row is run.
        stepsRun += Steps(t.step - stepsRun);
        for (CInstance* block : Instances(res::oPlanetGrasslands))
        {
            EXPECT_EQ(Number(block, "tint"), t.tint);
            EXPECT_EQ(Number(block, image_blend), t.blend);
        }
        for (CInstance* block : Instances(res::oPlanetDesert))
        {
            EXPECT_EQ(Number(block, "tint"), 255);
            EXPECT_EQ(Number(block, image_blend), kWhite);
        }
    }
}

TEST_F(PlanetArtTest, PlainArtKeepsItsColourAndGreyingStopsWithThePlanet)
{
    ArtPlanet(res::oPlanetReddish, 0);
    CInstance* planet = ArtPlanet(res::oPlanetForest, 0, 2000);
    // Step 151 is the eleventh drop, 1 + 30 / 3, so the forest blocks stand at 255 - 11 = 244 when
    // their planet goes.
    Steps(121 + 30);
    for (CInstance* block : Instances(res::oPlanetReddish))
        EXPECT_EQ(Number(block, image_blend), kWhite);
    CallBuiltIn("instance_destroy", {}, planet);
    Steps(60);
    for (CInstance* block : Instances(res::oPlanetForest))
    {
        EXPECT_EQ(Number(block, "tint"), 244);
        // Tint stands still for 60 steps, which would have held 20 more drops, yet the blocks'
        // alarm keeps being set again.
        EXPECT_GT(Number(block, alarm, 1), 0);
    }
}

TEST_F(PlanetArtTest, AtmosphereThinsToAQuarterAndStops)
{
    // The planet keeps a resource of 3 because the test runs well past step 121, where forest
    // blocks of a gathered planet would start to grey and fail the blend check below.
    ArtPlanet(res::oPlanetForest, 3);
    CInstance* atmosphere = Instances(res::oAtmoPink).at(0);
    Var(atmosphere, InstanceVar("fadeout")) = ScriptValue::Real(1);
    const int firstAlarm = static_cast<int>(Number(atmosphere, alarm, 1));
    Steps(firstAlarm);
    // The stored alpha is single precision, hence the looser tolerance.
    EXPECT_NEAR(Number(atmosphere, image_alpha), 0.98, 1e-6);
    // Each 6 steps take 0.02, so 36 rounds lead from 0.98 to 0.98 - 0.72 = 0.26. That is still
    // above a quarter, so one more round is taken, to 0.24, and the ten after it change nothing.
    Steps(6 * 36);
    EXPECT_NEAR(Number(atmosphere, image_alpha), 0.26, 1e-6);
    Steps(6);
    EXPECT_NEAR(Number(atmosphere, image_alpha), 0.24, 1e-6);
    Steps(6 * 10);
    EXPECT_NEAR(Number(atmosphere, image_alpha), 0.24, 1e-6);
    for (CInstance* block : Instances(res::oPlanetForest))
    {
        EXPECT_EQ(Number(block, image_alpha), 1);
        EXPECT_EQ(Number(block, image_blend), kWhite);
    }
}

} // namespace
