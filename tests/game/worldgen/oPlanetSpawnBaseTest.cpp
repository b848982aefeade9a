// The start planet: a city world on flights A to X that differs only in its
// colours, a Reaver world guarded by ships and bases on flight Z; either way
// the spawner is gone afterwards.

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "game/GameKinds.h"
#include "game/worldgen/PlanetSpawner.h"
#include "tests/game/support/BuiltInVars.h"
#include "tests/game/support/PlanetHarness.h"
#include "tests/game/support/ScriptSpy.h"

namespace
{

using gamevars::xVar;
using gamevars::yVar;

// The city: bearing from the planet's center and building, in placing order.
constexpr struct
{
    // Third argument of the SpawnFixed call, and the value the finished building holds as dirbase.
    double bearing;
    // Each building occurs once in the table, so a test may demand exactly one instance of it.
    // Bearings may repeat: oCity6 and oCityDist7 both stand at 240. The order of the rows matters
    // as well, because row k is compared with the k-th SpawnFixed call.
    int building;
} kCity[] = {
    {120, res::oCity1},     {53, res::oCity2},      {32, res::oCity3},     {160, res::oCity4},
    {335, res::oCity5},     {240, res::oCity6},     {280, res::oCity7},    {49, res::oCityDist1},
    {115, res::oCityDist2}, {149, res::oCityDist3}, {22, res::oCityDist4}, {200, res::oCityDist5},
    {285, res::oCityDist6}, {240, res::oCityDist7},
};

// Builds a start planet in a freshly entered room for each test. The tests come in two kinds:
// those with a ScriptSpy check which scripts are called with which arguments, those without check
// the instances that result.
class StartPlanetTest : public gametest::PlanetHarness
{
  protected:
    void SetUp() override
    {
        PlanetHarness::SetUp();
        EnterRoom();
    }

    // The spawner made for a flight; answers the planet it left.
    CInstance* BuildFor(double flight)
    {
        // The flight has to be set before Create, because the spawner chooses and builds its world
        // while it is being created; no step is run before the checks.
        SetGlobal("game", flight);
        Create(res::oPlanetSpawnBase, kX, kY);
        // The spawner is already gone when Create returns, which is why its pointer is not kept.
        EXPECT_EQ(CallBuiltIn("instance_number", {res::oPlanetSpawnBase}).Real(), 0);
        const std::vector<CInstance*> planets = Instances(res::oPlanet);
        EXPECT_FALSE(planets.empty());
        // ASSERT macros cannot be used in a function that returns a value, so a missing planet
        // comes back as null and each caller asserts on it. Taking the last planet matters when
        // one test builds several in the same room; it relies on Instances listing them in the
        // order they were made.
        return planets.empty() ? nullptr : planets.back();
    }

    // Turns a call's arguments into plain numbers, so that one comparison checks their values,
    // their order and how many there are.
    static std::vector<double> Numbers(const gametest::ScriptCall& call)
    {
        std::vector<double> numbers;
        for (const HeldValue& arg : call.args)
            numbers.push_back(arg.Real());
        return numbers;
    }
    // Gives a nebula family the same form, to compare it with the arguments of a NebulaSpawn call.
    static std::vector<double> Numbers(const NebulaFamily& sprites)
    {
        return {sprites.begin(), sprites.end()};
    }
    // Distance between the two instances' positions, not between their collision boxes.
    static double Gap(CInstance* a, CInstance* b)
    {
        return std::hypot(Number(a, xVar) - Number(b, xVar), Number(a, yVar) - Number(b, yVar));
    }

    static constexpr double kX = 300;
    static constexpr double kY = 300;
};

// The four flights are built one after another in the same room, so the checks look only at the
// spy's log and the planet BuildFor returns, not at instance counts.
TEST_F(StartPlanetTest, CityWorldsDifferOnlyInTheirColours)
{
    const struct
    {
        double flight;
        // Third to fifth arguments of PlanetInitBase; the other arguments are the same on each of
        // these flights.
        double red, green, blue;
        int atmosphere;
        // Sprites of the first and second NebulaSpawn call. Flights 3 and 4 pass the same family
        // twice, and two calls are still expected.
        NebulaFamily first, second;
    } flights[] = {
        {1, 25, 7, 18, res::oAtmoSunsetBrown, kNebulaLavender, kNebulaPlum},
        {2, 0, 8, 38, res::oAtmoLavender, kNebulaBlurple, kNebulaPurple},
        {3, 43, 11, 3, res::oAtmoPink, kNebulaPink, kNebulaPink},
        {4, 41, 0, 37, res::oAtmoOrange, kNebulaMagenta, kNebulaMagenta},
    };
    for (const auto& f : flights)
    {
        SCOPED_TRACE(f.flight);
        // A new spy for each flight starts with an empty log. PlanetInit and SpawnEnemyPosition
        // are watched although they are not expected: a call to either would make the list of
        // names differ.
        gametest::ScriptSpy spy({"PlanetInitBase", "PlanetInit", "PlanetArt", "NebulaSpawn", "PlanetMoon",
                                 "SpawnFixed", "SpawnEnemyPosition"});
        CInstance* planet = BuildFor(f.flight);
        ASSERT_NE(planet, nullptr);
        EXPECT_EQ(Number(planet, xVar), kX);
        EXPECT_EQ(Number(planet, yVar), kY);
        EXPECT_EQ(Number(planet, "rot"), -0.1);

        std::vector<std::string> expected = {"PlanetInitBase", "PlanetArt", "NebulaSpawn", "NebulaSpawn",
                                             "PlanetMoon"};
        expected.insert(expected.end(), std::size(kCity), "SpawnFixed");
        // Asserted rather than expected, because the fixed indices below need all 19 calls: five
        // for the planet, its sky and moon, then the 14 buildings from index 5 on.
        ASSERT_EQ(spy.Names(), expected);
        // The scripts must run on the new planet and not on the spawner that calls for them.
        for (const gametest::ScriptCall& call : spy.Calls())
            EXPECT_EQ(call.self, planet) << call.script;
        const auto& calls = spy.Calls();
        EXPECT_EQ(Numbers(calls[0]), (std::vector<double>{2, 0, f.red, f.green, f.blue, 500, 500, 500, -4}));
        EXPECT_EQ(Numbers(calls[1]), (std::vector<double>{res::oPlanetA, static_cast<double>(f.atmosphere)}));
        EXPECT_EQ(Numbers(calls[2]), Numbers(f.first));
        EXPECT_EQ(Numbers(calls[3]), Numbers(f.second));
        // The first argument is the moon's distance: the next test finds the moon 750 px from the
        // planet.
        EXPECT_EQ(Numbers(calls[4]), (std::vector<double>{750, 5, 0.42, res::oMoonGray}));
        for (size_t k = 0; k < std::size(kCity); ++k)
            EXPECT_EQ(Numbers(calls[5 + k]),
                      (std::vector<double>{0.4, 1, kCity[k].bearing, static_cast<double>(kCity[k].building)}))
                << k;
    }
}

// Runs without a spy and checks what the calls of the test above leave behind, such as planetsize
// 2, the three supplies of 500 and resource -4.
TEST_F(StartPlanetTest, FlightABuildsTheCityTheMoonAndNothingToScore)
{
    CInstance* planet = BuildFor(1);
    ASSERT_NE(planet, nullptr);
    EXPECT_EQ(Number(planet, "resource"), -4);
    EXPECT_EQ(Number(planet, "landscore"), 0);
    EXPECT_EQ(Number(planet, "fuel"), 500);
    EXPECT_EQ(Number(planet, "oxygen"), 500);
    EXPECT_EQ(Number(planet, "hull"), 500);
    EXPECT_EQ(Number(planet, "planetsize"), 2);
    for (const auto& building : kCity)
    {
        SCOPED_TRACE(building.building);
        const std::vector<CInstance*> made = Instances(building.building);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(Number(made[0], "dirbase"), building.bearing);
        // The link is held as the planet's id, not as a pointer.
        EXPECT_EQ(Number(made[0], "planet"), planet->id);
    }
    const std::vector<CInstance*> moons = Instances(res::oMoonGray);
    ASSERT_EQ(moons.size(), 1u);
    // The moon's place is worked out from a distance and a bearing, so a little rounding is
    // allowed.
    EXPECT_NEAR(Gap(moons[0], planet), 750, 0.01);
    EXPECT_TRUE(Instances(res::oAlienReaver).empty());
}

// Checks 36 calls in order: ten for the planet and its surroundings (0 to 9), 22 ships (10 to 31)
// and four bases (32 to 35). PlanetInitBase, PlanetMoon and SpawnFixed are watched so that any
// step of the city world would show up as an extra name.
TEST_F(StartPlanetTest, FlightZCallsThePlanetScriptsWithItsReaverWorld)
{
    gametest::ScriptSpy spy({"PlanetInit", "PlanetInitBase", "PlanetArt", "SpawnCluster", "SpawnScattered",
                             "SpawnClusterFixed", "NebulaSpawn", "SpawnEnemyPosition",
                             "SpawnBaseSpreadReaver", "SpawnBaseGunReaver", "PlanetMoon", "SpawnFixed"});
    CInstance* planet = BuildFor(5);
    ASSERT_NE(planet, nullptr);
    EXPECT_EQ(Number(planet, "landscore"), 0);

    std::vector<std::string> expected = {
        "PlanetInit",        "PlanetArt",         "SpawnCluster",      "SpawnScattered", "SpawnClusterFixed",
        "SpawnClusterFixed", "SpawnClusterFixed", "SpawnClusterFixed", "NebulaSpawn",    "NebulaSpawn"};
    expected.insert(expected.end(), 22, "SpawnEnemyPosition");
    expected.insert(expected.end(), {"SpawnBaseSpreadReaver", "SpawnBaseSpreadReaver", "SpawnBaseGunReaver",
                                     "SpawnBaseGunReaver"});
    ASSERT_EQ(spy.Names(), expected);
    const auto& calls = spy.Calls();
    for (const gametest::ScriptCall& call : calls)
        EXPECT_EQ(call.self, planet) << call.script;
    EXPECT_EQ(Numbers(calls[0]), (std::vector<double>{2, 0, 0, 6, 35, 500, 500, 500, -4}));
    EXPECT_EQ(Numbers(calls[1]), (std::vector<double>{res::oPlanetAlienReaver, res::oAtmoPink}));
    EXPECT_EQ(Numbers(calls[2]),
              (std::vector<double>{3, 2, 3, 2, 16, 0.75, 1, 0.35, 0, 4, 1, res::oAlienBuildingDistReaver}));
    EXPECT_EQ(Numbers(calls[3]), (std::vector<double>{6, 5, 0.45, 0, 2, 1, res::oAlienBuildingDistReaver}));
    // The four SpawnClusterFixed calls differ only in this last argument.
    const double bearings[] = {20, 170, 280, 325};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Numbers(calls[4 + k]), (std::vector<double>{3, 2, 2, 2, 21, 0.7, 1, 0.35, 0, 4, 1,
                                                              res::oAlienBuildingReaver, bearings[k]}));
    EXPECT_EQ(Numbers(calls[8]), Numbers(kNebulaPink));
    EXPECT_EQ(Numbers(calls[9]), Numbers(kNebulaPlum));
    // Four rounds of a small and a large ship on the near ring below the
    // planet, then seven on the far ring above it.
    for (int k = 0; k < 22; ++k)
    {
        SCOPED_TRACE(k);
        const std::vector<double> args = Numbers(calls[10 + k]);
        ASSERT_EQ(args.size(), 4u);
        // Two ships a round: four near rounds take k 0 to 7 and seven far rounds take k 8 to 21.
        // So k = 9 is a far, large ship.
        const bool near = k < 8;
        EXPECT_EQ(args[0], near ? 650 : 1500);
        // A width added to the least distance, not the greatest distance itself: near ships stand
        // 650 to 650 + 800 = 1450 px out, far ones 1500 to 1500 + 3200 = 4700.
        EXPECT_EQ(args[1], near ? 800 : 3200);
        EXPECT_EQ(args[2], k % 2 == 0 ? res::oAlienSmallReaver : res::oAlienReaver);
        // Bearings run anticlockwise from the right while y grows downwards, so 180 to 360 is the
        // half below the planet and 0 to 180 the half above.
        EXPECT_GE(args[3], near ? 180 : 0);
        EXPECT_LE(args[3], near ? 360 : 180);
        // Bearings are drawn in whole degrees.
        EXPECT_EQ(args[3], std::floor(args[3]));
    }
    EXPECT_EQ(Numbers(calls[32]), std::vector<double>{45});
    EXPECT_EQ(Numbers(calls[33]), std::vector<double>{225});
    EXPECT_EQ(Numbers(calls[34]), std::vector<double>{315});
    EXPECT_EQ(Numbers(calls[35]), std::vector<double>{135});
}

// The counterpart of the call test: it measures where the ships really stand and how the guns,
// bases and planet are linked.
TEST_F(StartPlanetTest, FlightZStartsAmongReaverShipsAndBasesWithoutAMoon)
{
    CInstance* planet = BuildFor(5);
    ASSERT_NE(planet, nullptr);
    EXPECT_EQ(Number(planet, "mass1"), 14000);
    EXPECT_EQ(Number(planet, "resource"), -4);
    EXPECT_EQ(Number(planet, "landscore"), 0);
    EXPECT_EQ(CallBuiltIn("instance_number", {res::oMoon}).Real(), 0);
    EXPECT_EQ(CallBuiltIn("instance_number", {res::oCity1}).Real(), 0);

    // Indexed by whether the ship is small: [1] counts oAlienSmallReaver and [0] counts
    // oAlienReaver.
    int near[2] = {0, 0}, far[2] = {0, 0};
    for (int ship : {res::oAlienSmallReaver, res::oAlienReaver})
        for (CInstance* made : Instances(ship))
        {
            const bool small = ship == res::oAlienSmallReaver;
            const double gap = Gap(made, planet);
            // Positive below the planet, since y grows downwards.
            const double below = Number(made, yVar) - kY;
            // The near ring ends at 650 + 800 = 1450 and the far ring begins at 1500, so the
            // distance alone tells which ring a ship belongs to.
            if (gap <= 1450)
            {
                ++near[small];
                EXPECT_GE(gap, 650 - 0.01);
                // A ship at bearing 180 or 360 is level with the planet, and rounding may put it a
                // hair above; the far ring has the same allowance the other way.
                EXPECT_GE(below, -0.01);
            }
            else
            {
                ++far[small];
                EXPECT_GE(gap, 1500 - 0.01);
                EXPECT_LE(gap, 4700 + 0.01);
                EXPECT_LE(below, 0.01);
            }
        }
    EXPECT_EQ(near[true], 4);
    EXPECT_EQ(near[false], 4);
    EXPECT_EQ(far[true], 7);
    EXPECT_EQ(far[false], 7);

    EXPECT_EQ(Instances(res::oGunBase2Reaver).size(), 2u);
    const std::vector<CInstance*> gunBases = Instances(res::oGunBaseReaver);
    ASSERT_EQ(gunBases.size(), 2u);
    const std::vector<CInstance*> guns = Instances(res::oGunReaver);
    ASSERT_EQ(guns.size(), 2u);
    // Pairs guns and bases by index, which holds as long as both lists come in the order the bases
    // were built.
    for (size_t k = 0; k < 2; ++k)
    {
        EXPECT_EQ(Number(guns[k], "base"), gunBases[k]->id);
        EXPECT_EQ(Number(gunBases[k], "planet"), planet->id);
    }
}

} // namespace
