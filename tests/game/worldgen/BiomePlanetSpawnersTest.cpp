// The typed planet spawners: each builds one planet of its kind where it
// stands, with its record, art, moons and (for dry worlds) features, and is
// gone by the end of its Create event.

#include <cmath>
#include <string>

#include "tests/game/support/BuiltInVars.h"
#include "tests/game/support/PlanetHarness.h"

namespace
{

using gamevars::xVar;
using gamevars::yVar;

// Creates typed planet spawners in an entered room and inspects what stands there straight after
// the call, without running a step. A table-driven test covers the traits shared by all the
// spawners, while two closer tests check mass, art pieces and moon orbits of chosen worlds. The
// helpers search the whole room rather than one planet's belongings, so a room may hold only one
// world at a time. That is why ClearRoom has to run between two creations in the same test.
class BiomePlanetSpawnersTest : public gametest::PlanetHarness
{
  protected:
    void SetUp() override
    {
        PlanetHarness::SetUp();
        EnterRoom();
        SetGlobal("game", 1.0);
    }

    // Finds the planet through its parent object, so the same helper serves dry, water and
    // asteroid-belt bodies. The count check does not stop the test: with two planets present it
    // reports a failure and still returns the first one found.
    static CInstance* OnlyBody()
    {
        EXPECT_EQ(Count(res::oPlanetParent), 1);
        const HeldValue body = CallBuiltIn("instance_find", {res::oPlanetParent, 0.0});
        return Instance_FindById(static_cast<int>(body.Real()));
    }

    // Measures from origin to origin for each moon in the room, in the order instance_find lists
    // them. Callers index the result, so that order matters, and a moon left over from an earlier
    // world would be measured against the wrong body.
    static std::vector<double> MoonDistances(CInstance* body)
    {
        std::vector<double> distances;
        for (int k = 0; k < Count(res::oMoon); ++k)
        {
            CInstance* moon = Instance_FindById(
                static_cast<int>(CallBuiltIn("instance_find", {res::oMoon, static_cast<double>(k)}).Real()));
            distances.push_back(
                std::hypot(Number(moon, xVar) - Number(body, xVar), Number(moon, yVar) - Number(body, yVar)));
        }
        return distances;
    }
};

TEST_F(BiomePlanetSpawnersTest, EachSpawnerBuildsItsPlanetAndLeaves)
{
    const struct
    {
        const char* name;
        int spawner;
        int body;
        double size;
        // Each value from 1 to 13 belongs to just one row, and the remaining rows have 0. A
        // nonzero value does not imply plants: the glacial row has 4 and expects none.
        double resource;
        // Exact count; the forest water world is the only row without a moon.
        int moons;
        bool plants;    // harvestable plants of the oResource family
        bool obstacles; // near features the lander collides with
        bool farOnly;   // only background features of its own
    } cases[] = {
        {"oPlanetSpawnReddish", res::oPlanetSpawnReddish, res::oPlanet, 1, 0, 1, false, true, false},
        {"oPlanetSpawnReddishBeginner", res::oPlanetSpawnReddishBeginner, res::oPlanet, 1, 0, 1, false, false,
         true},
        {"oPlanetSpawnSepia", res::oPlanetSpawnSepia, res::oPlanet, 0.9, 0, 1, false, true, false},
        {"oPlanetSpawnSepiaBeginner", res::oPlanetSpawnSepiaBeginner, res::oPlanet, 0.9, 0, 1, false, false,
         true},
        {"oPlanetSpawnTeal", res::oPlanetSpawnTeal, res::oPlanet, 1.3, 0, 2, false, true, false},
        {"oPlanetSpawnTealBeginner", res::oPlanetSpawnTealBeginner, res::oPlanet, 1.3, 0, 2, false, false,
         true},
        {"oPlanetSpawnMagenta", res::oPlanetSpawnMagenta, res::oPlanet, 0.8, 0, 2, false, true, false},
        {"oPlanetSpawnBlue", res::oPlanetSpawnBlue, res::oPlanet, 1.5, 0, 2, false, true, false},
        {"oPlanetSpawnGold", res::oPlanetSpawnGold, res::oPlanet, 1.3, 0, 1, false, true, false},
        {"oPlanetSpawnOlive", res::oPlanetSpawnOlive, res::oPlanet, 0.9, 0, 2, false, true, false},
        {"oPlanetSpawnGarnet", res::oPlanetSpawnGarnet, res::oPlanetWater, 1.5, 0, 1, false, false, false},
        {"oPlanetSpawnDeepBlue", res::oPlanetSpawnDeepBlue, res::oPlanetWater, 1.3, 0, 1, false, false,
         false},
        {"oPlanetSpawnBrown", res::oPlanetSpawnBrown, res::oPlanetWater, 1.3, 0, 1, false, false, false},
        {"oPlanetSpawnSnow", res::oPlanetSpawnSnow, res::oPlanet, 1.75, 0, 1, false, true, false},
        {"oPlanetSpawnForestWater", res::oPlanetSpawnForestWater, res::oPlanetWater, 0.75, 0, 0, false, false,
         false},
        {"oPlanetSpawnBogBald", res::oPlanetSpawnBogBald, res::oPlanetWater, 1.3, 0, 1, false, false, false},
        {"oPlanetSpawnConifer", res::oPlanetSpawnConifer, res::oPlanet, 1.5, 1, 1, true, true, false},
        {"oPlanetSpawnDesert", res::oPlanetSpawnDesert, res::oPlanet, 1.5, 2, 1, true, true, false},
        {"oPlanetSpawnForest", res::oPlanetSpawnForest, res::oPlanet, 1.5, 3, 1, true, true, false},
        {"oPlanetSpawnGlacial", res::oPlanetSpawnGlacial, res::oPlanetWater, 1, 4, 1, false, false, false},
        {"oPlanetSpawnBog", res::oPlanetSpawnBog, res::oPlanetWater, 1.3, 5, 1, true, false, false},
        {"oPlanetSpawnVolcanic", res::oPlanetSpawnVolcanic, res::oPlanetWater, 1.5, 6, 1, false, false,
         false},
        {"oPlanetSpawnTropical", res::oPlanetSpawnTropical, res::oPlanetWater, 1, 7, 1, false, false, false},
        {"oPlanetSpawnBush", res::oPlanetSpawnBush, res::oPlanet, 1.3, 8, 1, true, true, false},
        {"oPlanetSpawnGrasslands", res::oPlanetSpawnGrasslands, res::oPlanet, 1.75, 9, 1, true, false, false},
        {"oPlanetSpawnRainforest", res::oPlanetSpawnRainforest, res::oPlanet, 1.3, 10, 1, true, false, false},
        {"oPlanetSpawnOcean", res::oPlanetSpawnOcean, res::oPlanetWater, 1.5, 11, 1, false, false, false},
        {"oPlanetSpawnFungus", res::oPlanetSpawnFungus, res::oPlanet, 1.3, 12, 2, true, false, false},
        {"oPlanetSpawnAstBelt1", res::oPlanetSpawnAstBelt1, res::oPlanet_AstBelt, 1.5, 0, 1, false, true,
         false},
        {"oPlanetSpawnAstBelt2", res::oPlanetSpawnAstBelt2, res::oPlanet_AstBelt, 1.5, 0, 2, false, true,
         false},
        {"oPlanetSpawnAstBelt3", res::oPlanetSpawnAstBelt3, res::oPlanet_AstBelt, 1.5, 0, 2, false, true,
         false},
        {"oPlanetColony", res::oPlanetColony, res::oPlanet, 1.3, 13, 1, false, true, false},
        {"oPlanetSpawnHot", res::oPlanetSpawnHot, res::oPlanet, 0.8, 0, 1, false, true, false},
    };
    // All rows share one room and one test, so the trace name is what tells which spawner a
    // failure belongs to.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Create(c.spawner, 370, 310);

        // No step has run since Create, so the spawner must already be gone here, not merely due
        // to go at the next step.
        EXPECT_EQ(Count(c.spawner), 0);
        CInstance* body = OnlyBody();
        // Fatal, unlike the checks around it, because the following lines dereference the body; a
        // failure here ends the test and skips the remaining rows.
        ASSERT_NE(body, nullptr);
        // OnlyBody accepts any kind of planet, so the exact object is pinned here.
        EXPECT_EQ(body->object_index, c.body);
        EXPECT_EQ(Number(body, xVar), 370);
        EXPECT_EQ(Number(body, yVar), 310);
        EXPECT_EQ(Number(body, "planetsize"), c.size);
        EXPECT_EQ(Number(body, "resource"), c.resource);
        EXPECT_EQ(Count(res::oMoon), c.moons);
        // Compares presence only, not the number of plants, so a row keeps passing when a spawner
        // lays more or fewer of them.
        EXPECT_EQ(Count(res::oResource) > 0, c.plants);
        EXPECT_EQ(Count(res::oObstacle) > 0, c.obstacles);
        // Adds background features to the other two families. For a beginner row the first two
        // counts are 0, so the sum is positive only if a background feature exists. For a row with
        // all three flags false, such as garnet, even one background feature fails the test.
        const bool anyFeature = Count(res::oResource) + Count(res::oObstacle) + Count(res::oObstacleBG) > 0;
        // Water worlds leave their features to their land blocks; the
        // beginner worlds have background features only.
        EXPECT_EQ(anyFeature, c.plants || c.obstacles || c.farOnly);
        EXPECT_GT(Count(res::oNebula), 0);

        // Without this the next row would find two planets, and its moon and feature counts would
        // include those of this row.
        ClearRoom();
    }
}

TEST_F(BiomePlanetSpawnersTest, TealWorldHasItsRecordArtAndTwoMoonsOnStaggeredOrbits)
{
    Create(res::oPlanetSpawnTeal, 370, 310);
    CInstance* body = OnlyBody();
    EXPECT_EQ(Number(body, "mass1"), 3844.75);
    // The planet's picture is made of separate instances: four surface pieces and one atmosphere.
    EXPECT_EQ(Instances(res::oPlanetTeal).size(), 4u);
    EXPECT_EQ(Instances(res::oAtmoLimeGreen).size(), 1u);
    const std::vector<double> moons = MoonDistances(body);
    ASSERT_EQ(moons.size(), 2u);
    // The second orbit is a quarter wider than the first: 422 * 1.25 = 527.5. The tolerance allows
    // for rounding, since each distance is worked out from the stored coordinates.
    EXPECT_NEAR(moons[0], 422, 1e-3);
    EXPECT_NEAR(moons[1], 527.5, 1e-3);
    // One moon of each colour, so two moons of the same kind would fail even at the right
    // distances.
    EXPECT_EQ(Instances(res::oMoonBrownDesat).size(), 1u);
    EXPECT_EQ(Instances(res::oMoonBrown).size(), 1u);
}

TEST_F(BiomePlanetSpawnersTest, ColonyAndHotPlanets)
{
    Create(res::oPlanetColony, 370, 310);
    CInstance* colony = OnlyBody();
    EXPECT_EQ(Number(colony, "planetsize"), 1.3);
    EXPECT_EQ(Number(colony, "resource"), 13);
    EXPECT_EQ(MoonDistances(colony).size(), 1u);
    EXPECT_GE(Count(res::oColony), 1);
    EXPECT_GT(Count(res::oNebula), 0);
    // OnlyBody and MoonDistances below would otherwise pick up the colony world and its moon as
    // well.
    ClearRoom();

    Create(res::oPlanetSpawnHot, 370, 310);
    CInstance* hot = OnlyBody();
    // Compared with a tiny tolerance, so a last-digit rounding difference in the computed mass
    // does not fail the test.
    EXPECT_NEAR(Number(hot, "mass1"), 996, 1e-9);
    EXPECT_EQ(Number(hot, "resource"), 0);
    const std::vector<double> moons = MoonDistances(hot);
    // Must be fatal, as the next line reads the first element and an empty list has none.
    ASSERT_EQ(moons.size(), 1u);
    EXPECT_NEAR(moons[0], 260, 1e-3);
    EXPECT_EQ(Instances(res::oMoonMagenta).size(), 1u);
    EXPECT_EQ(Instances(res::oPlanetHot).size(), 4u);
}

} // namespace
