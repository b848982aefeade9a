// The planet record as the four initialisation scripts fill it in.

#include <cmath>
#include <string>

#include "tests/game/support/BuiltInVars.h"
#include "tests/game/support/PlanetHarness.h"

namespace
{

using gamevars::alarm;
using gamevars::image_alpha;
using gamevars::image_xscale;
using gamevars::image_yscale;

// Runs an initialisation script on a fresh planet and reads back the variables it left there.
// NewPlanet takes the object, the script and a position, then the script's nine arguments: size,
// mass offset, the values for tr, tg and tb, three stocks and the resource number. Values a script
// computes are pinned exactly, while those it draws at random are held to a range whose upper end
// is excluded.
class PlanetInitTest : public gametest::PlanetHarness
{
  protected:
    void SetUp() override
    {
        PlanetHarness::SetUp();
        EnterRoom();
    }
};

TEST_F(PlanetInitTest, LandPlanetRecord)
{
    CInstance* planet = NewPlanet(res::oPlanet, res::PlanetInit, 0, 0, 1.5, 0, 0, 23, 27, 250, 250, 350, 3);
    const struct
    {
        const char* name;
        double value;
    } fixed[] = {
        {"center", 0},       {"planetsprite", 256},
        {"planetsize", 1.5}, {"planetscale", 0.75},
        {"atmoscale", 1.5},  {"landdist", 5000},
        {"mass", 0},         {"mass1", 5906.25},
        {"tr", 0},           {"tg", 23},
        {"tb", 27},          {"oxygen", 350},
        {"resource", 3},     {"scansound", 1},
        {"scansound2", 1},   {"harvested", 0},
        {"quantity", 100},   {"cansound", 1},
        {"canpulse", 1},     {"landscore", 1000},
    };
    for (const auto& field : fixed)
        EXPECT_EQ(Number(planet, field.name), field.value) << field.name;
    // Both stocks were passed as 250 and come out scaled by a random factor from 0.8 up to 1.2:
    // 250 * 0.8 = 200 and 250 * 1.2 = 300.
    for (const char* stock : {"fuel", "hull"})
    {
        EXPECT_GE(Number(planet, stock), 200) << stock;
        EXPECT_LT(Number(planet, stock), 300) << stock;
    }
    // The sign of rot is random as well, so the bounds apply to its magnitude.
    EXPECT_GE(std::fabs(Number(planet, "rot")), 0.02);
    EXPECT_LT(std::fabs(Number(planet, "rot")), 0.08);
    EXPECT_EQ(Number(planet, image_xscale), 1.5);
    EXPECT_EQ(Number(planet, image_yscale), 1.5);
    EXPECT_EQ(Number(planet, image_alpha), 1);
    EXPECT_EQ(Number(planet, alarm, 8), 1);
}

TEST_F(PlanetInitTest, FullMassGrowsWithTheCubeOfTheSize)
{
    // The expected mass1 is 1750 times the cube of the size, plus the offset. For size 0.8 the
    // cube is 0.512, which gives 896, and an offset of 100 makes it 996.
    const struct
    {
        double size, offset, mass1;
    } cases[] = {{0.75, 0, 738.28125},  {0.8, 0, 896},     {0.9, 0, 1275.75},
                 {1, 0, 1750},          {1.3, 0, 3844.75}, {1.5, 0, 5906.25},
                 {1.75, 0, 9378.90625}, {2, 0, 14000},     {0.8, 100, 996}};
    for (const auto& c : cases)
    {
        CInstance* planet =
            NewPlanet(res::oPlanet, res::PlanetInit, 0, 0, c.size, c.offset, 25, 7, 18, 125, 1, 175, 0);
        EXPECT_DOUBLE_EQ(Number(planet, "mass1"), c.mass1) << c.size << " " << c.offset;
    }
}

TEST_F(PlanetInitTest, SpinsEitherWayAndStocksVaryOnly)
{
    bool clockwise = false, counterClockwise = false;
    // One planet shows one direction, so many are drawn. If both directions are equally likely, 40
    // planets all turning the same way is practically impossible.
    for (int k = 0; k < 40; ++k)
    {
        CInstance* planet = NewPlanet(res::oPlanet, res::PlanetInit, 0, 0, 1, 0, 25, 7, 18, 125, 1, 175, 0);
        (Number(planet, "rot") < 0 ? clockwise : counterClockwise) = true;
        EXPECT_GE(Number(planet, "fuel"), 100);
        EXPECT_LT(Number(planet, "fuel"), 150);
        EXPECT_GE(Number(planet, "hull"), 0.8);
        EXPECT_LT(Number(planet, "hull"), 1.2);
    }
    EXPECT_TRUE(clockwise);
    EXPECT_TRUE(counterClockwise);
}

TEST_F(PlanetInitTest, StartAndPlanetXRecords)
{
    // This script takes the stocks as fuel, oxygen, hull and stores them unvaried. Its mass also
    // leaves the land formula, which would give 1750 * 8 = 14000 for size 2.
    CInstance* start = NewPlanet(res::oPlanet, res::PlanetInitBase, 0, 0, 2, 0, 25, 7, 18, 500, 300, 400, -4);
    EXPECT_EQ(Number(start, "oxygen"), 300);
    EXPECT_EQ(Number(start, "hull"), 400);
    EXPECT_EQ(Number(start, "fuel"), 500);
    EXPECT_EQ(Number(start, "mass1"), 8500);
    EXPECT_EQ(Number(start, "landscore"), 0);
    EXPECT_EQ(Number(start, "center"), 0);

    CInstance* planetX =
        NewPlanet(res::oPlanetWater, res::PlanetInitX, 0, 0, 3, -25000, 0, 22, 22, 5000, 5000, 5000, -1);
    // The cube formula holds here, with a negative offset: 1750 * 27 = 47250, less 25000.
    EXPECT_EQ(Number(planetX, "mass1"), 22250);
    EXPECT_EQ(Number(planetX, "planetscale"), 0.75);
    EXPECT_EQ(Number(planetX, "planetsprite"), 512);
    EXPECT_EQ(Number(planetX, "resource"), -1);
    EXPECT_EQ(Number(planetX, alarm, 8), 1);

    // The same arguments through the land script: hull varied, oxygen as given.
    CInstance* land = NewPlanet(res::oPlanet, res::PlanetInit, 0, 0, 2, 0, 25, 7, 18, 500, 300, 400, -4);
    // The land script reads the last two stocks the other way round, hull before oxygen, so 400 is
    // now the oxygen and the hull varies around 300.
    EXPECT_EQ(Number(land, "oxygen"), 400);
    EXPECT_GE(Number(land, "hull"), 240);
    EXPECT_LT(Number(land, "hull"), 360);

    for (const char* name : {"landdist", "quantity", "harvested", "rot", "scansound2", "canpulse"})
    {
        EXPECT_TRUE(Unset(start, name)) << name;
        EXPECT_TRUE(Unset(planetX, name)) << name;
    }
    EXPECT_TRUE(Unset(planetX, "center"));
}

TEST_F(PlanetInitTest, SurfaceRadiusIs128TimesTheSizeForEveryScript)
{
    const struct
    {
        int script;
        const char* name;
    } scripts[] = {{res::PlanetInit, "PlanetInit"},
                   {res::PlanetInitWater, "PlanetInitWater"},
                   {res::PlanetInitX, "PlanetInitX"},
                   {res::PlanetInitBase, "PlanetInitBase"}};
    for (const auto& s : scripts)
        for (double size : {0.75, 1.3, 3.0})
        {
            CInstance* planet =
                NewPlanet(res::oPlanetWater, s.script, 0, 0, size, 0, 0, 0, 0, 100, 100, 100, 0);
            // The sprite size may differ between planets, and the scale makes up for it: size 1.5
            // gives 0.75 * 256 = 192, size 3 gives 0.75 * 512 = 384.
            EXPECT_DOUBLE_EQ(Number(planet, "planetscale") * Number(planet, "planetsprite"), 128 * size)
                << s.name << " " << size;
            EXPECT_EQ(Number(planet, "atmoscale"), size) << s.name;
        }
}

TEST_F(PlanetInitTest, OnlyTheLandScriptResetsTheFeatureAngle)
{
    const struct
    {
        int script;
        double center;
    } cases[] = {{res::PlanetInitWater, 90}, {res::PlanetInit, 0}};
    for (const auto& c : cases)
    {
        // Created without NewPlanet, so that center can hold 90 before the script runs. A script
        // that leaves it alone then shows 90, not 0.
        CInstance* planet = Create(res::oPlanetWater, 0, 0);
        Var(planet, InstanceVar("center")) = ScriptValue::Real(90);
        ::Run(c.script, planet, planet, 1, 0, 0, 0, 0, 100, 100, 100, 0);
        EXPECT_EQ(Number(planet, "center"), c.center);
    }
}

} // namespace
