// Alien and Reaver planets: the same build from each faction's own objects,
// one to three ships (five on a Reaver world of flight Z), up to four rim
// bases, and a fixed planet for a fixed random seed.

#include <algorithm>
#include <string>
#include <vector>

#include "lib/Random.h"
#include "tests/game/support/PlanetHarness.h"
#include "tests/game/support/ScriptSpy.h"

namespace
{

// What differs between the two factions, so that one set of checks serves both. The constants
// below fill it by position, so the fields must keep their order. firstNebula is the first of
// seven consecutive sprite numbers.
struct Faction
{
    int spawner;
    double resource;
    int planetArt, atmosphere, nearBuilding, farBuilding, firstNebula, smallShip, ship;
    const char* spreadScript;
    const char* gunScript;
};

const Faction kAliens = {res::oPlanetSpawnAlien,
                         -2,
                         res::oPlanetAlien,
                         res::oAtmoPeriwinkle,
                         res::oAlienBuilding,
                         res::oAlienBuildingDist,
                         res::sNebulaBlurple1,
                         res::oAlienSmall,
                         res::oAlien,
                         "SpawnBaseSpread",
                         "SpawnBaseGun"};
const Faction kReavers = {res::oPlanetSpawnAlienReaver,
                          -3,
                          res::oPlanetAlienReaver,
                          res::oAtmoPink,
                          res::oAlienBuildingReaver,
                          res::oAlienBuildingDistReaver,
                          res::sNebulaPink1,
                          res::oAlienSmallReaver,
                          res::oAlienReaver,
                          "SpawnBaseSpreadReaver",
                          "SpawnBaseGunReaver"};

// Builds whole planets through a faction's spawner and judges them by the recorded script calls:
// their order, arguments and number. Build sets the flight first, since the flight can change how
// many ships come. It does not clear the room, so planets from earlier builds remain beside the
// new one.
class AlienPlanetTest : public gametest::PlanetHarness
{
  protected:
    void SetUp() override
    {
        // The override replaces the harness's own SetUp, so that has to be called here, before the
        // room is entered.
        PlanetHarness::SetUp();
        EnterRoom();
    }

    // Turns a call's arguments into plain numbers, so that a whole list can be compared at once.
    static std::vector<double> Numbers(const gametest::ScriptCall& call)
    {
        std::vector<double> numbers;
        for (const HeldValue& arg : call.args)
            numbers.push_back(arg.Real());
        return numbers;
    }

    // One planet of the faction on a flight, its script calls recorded.
    std::vector<gametest::ScriptCall> Build(const Faction& faction, double flight)
    {
        SetGlobal("game", flight);
        gametest::ScriptSpy spy({"PlanetInit", "PlanetArt", "SpawnCluster", "SpawnScattered", "NebulaSpawn",
                                 "SpawnEnemy", "SpawnBaseSpread", "SpawnBaseGun", "SpawnBaseSpreadReaver",
                                 "SpawnBaseGunReaver"});
        // The spawner finishes during creation: it is already gone at the next line, and its calls
        // are complete without a step.
        Create(faction.spawner, 300, 300);
        EXPECT_EQ(CallBuiltIn("instance_number", {faction.spawner}).Real(), 0);
        // Returned by value, so the list outlives the spy, which ends with this function.
        return spy.Calls();
    }
};

TEST_F(AlienPlanetTest, EachFactionBuildsFromItsOwnObjects)
{
    for (const Faction* faction : {&kAliens, &kReavers})
    {
        SCOPED_TRACE(faction->spawner);
        const std::vector<gametest::ScriptCall> calls = Build(*faction, 1);
        // Eight calls come on every planet: six for the planet and its buildings, one for the
        // nebulas and one for the first ship. Stopping here on a shorter list keeps the indexing
        // below within bounds.
        ASSERT_GE(calls.size(), 8u);
        // The second faction's planet joins the first one's in the room, so the newest is taken
        // from the end.
        CInstance* planet = Instances(res::oPlanet).back();
        for (const gametest::ScriptCall& call : calls)
            EXPECT_EQ(call.self, planet) << call.script;
        EXPECT_EQ(calls[0].script, "PlanetInit");
        EXPECT_EQ(Numbers(calls[0]),
                  (std::vector<double>{1.5, 0, 0, 6, 35, 500, 500, 500, faction->resource}));
        EXPECT_EQ(Numbers(calls[1]), (std::vector<double>{static_cast<double>(faction->planetArt),
                                                          static_cast<double>(faction->atmosphere)}));
        // The cluster and scatter calls come in two pairs, the near building first and then the
        // far one, which is their last argument.
        const double nearB = faction->nearBuilding, farB = faction->farBuilding;
        EXPECT_EQ(Numbers(calls[2]), (std::vector<double>{3, 2, 3, 3, 16, 0.6, 1, 0.35, 0, 4, 1, nearB}));
        EXPECT_EQ(Numbers(calls[3]), (std::vector<double>{4, 7, 0.3, 0, 2, 1, nearB}));
        EXPECT_EQ(Numbers(calls[4]), (std::vector<double>{2, 2, 3, 2, 16, 0.6, 1, 0.35, 0, 4, 1, farB}));
        EXPECT_EQ(Numbers(calls[5]), (std::vector<double>{3, 4, 0.3, 0, 2, 1, farB}));
        EXPECT_EQ(calls[6].script, "NebulaSpawn");
        ASSERT_EQ(calls[6].args.size(), 7u);
        for (int k = 0; k < 7; ++k) // the seven sprites of a set stand in a row
            EXPECT_EQ(calls[6].args[k].Real(), faction->firstNebula + k);

        // The first ship is always there; the others come after it.
        EXPECT_EQ(calls[7].script, "SpawnEnemy");
        // The first ship stands 100 pixels below the spawner at (300, 300) and may be of either
        // type. The extra ones stand at (250, 350).
        const std::vector<double> first = Numbers(calls[7]);
        EXPECT_EQ(first[0], 300);
        EXPECT_EQ(first[1], 400);
        EXPECT_TRUE(first[2] == faction->smallShip || first[2] == faction->ship);
        // From here on calls are optional, so k moves forward only when the next call is the one
        // expected. With a small extra ship, a spread base at 45 and a gun at 135, k goes from 8
        // to 11, the size of the list.
        size_t k = 8;
        for (int extra : {faction->smallShip, faction->ship})
            if (k < calls.size() && calls[k].script == "SpawnEnemy" && Numbers(calls[k])[2] == extra)
            {
                EXPECT_EQ(Numbers(calls[k]), (std::vector<double>{250, 350, static_cast<double>(extra)}));
                ++k;
            }
        // The bases in their order: arc turrets at 45 and 225, guns at 315 and 135.
        const struct
        {
            const char* script;
            double angle;
        } bases[] = {{faction->spreadScript, 45},
                     {faction->spreadScript, 225},
                     {faction->gunScript, 315},
                     {faction->gunScript, 135}};
        for (const auto& base : bases)
            if (k < calls.size() && calls[k].script == base.script && Numbers(calls[k])[0] == base.angle) ++k;
        // A call that is unknown, repeated or out of order is never stepped over, so k stops short
        // of the end. If the gun at 135 came before the one at 315, the one at 315 would be left
        // over.
        EXPECT_EQ(k, calls.size()) << "a call out of order: " << (k < calls.size() ? calls[k].script : "");
    }
}

TEST_F(AlienPlanetTest, ShipsAndBasesStayWithinTheirCounts)
{
    // Only the Reavers on flight 5 go above three ships. Their row for flight 3 shows that the
    // higher limit depends on the flight and not on the faction alone.
    const struct
    {
        const Faction* faction;
        double flight;
        size_t mostShips;
    } cases[] = {{&kAliens, 1, 3}, {&kAliens, 5, 3}, {&kReavers, 3, 3}, {&kReavers, 5, 5}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.faction->spawner << " on flight " << c.flight);
        // 99 lies above any count expected here, so the first round replaces it.
        size_t fewestShips = 99, mostShips = 0, fewestBases = 99, mostBases = 0;
        // The counts are random, and the checks below want both extremes to be reached, not just
        // respected. With far fewer rounds a rare count such as four bases might not turn up.
        for (int round = 0; round < 60; ++round)
        {
            size_t ships = 0, bases = 0;
            for (const gametest::ScriptCall& call : Build(*c.faction, c.flight))
            {
                // A comparison adds 1 when true. The prefix test on the next line covers the
                // spread and gun scripts of both factions.
                ships += call.script == "SpawnEnemy";
                bases += call.script.rfind("SpawnBase", 0) == 0;
            }
            fewestShips = std::min(fewestShips, ships);
            mostShips = std::max(mostShips, ships);
            fewestBases = std::min(fewestBases, bases);
            mostBases = std::max(mostBases, bases);
        }
        EXPECT_EQ(fewestShips, 1u);
        EXPECT_EQ(mostShips, c.mostShips);
        EXPECT_EQ(fewestBases, 0u);
        EXPECT_EQ(mostBases, 4u);
    }
}

TEST_F(AlienPlanetTest, AFixedSeedGivesAFixedPlanet)
{
    for (const Faction* faction : {&kAliens, &kReavers})
    {
        // The seed is set again right before each build, so both start from the same point in the
        // random sequence.
        Random_SetSeed(321);
        const std::vector<gametest::ScriptCall> once = Build(*faction, 5);
        Random_SetSeed(321);
        const std::vector<gametest::ScriptCall> again = Build(*faction, 5);
        // Must stop the test on a mismatch, because the loop indexes both lists by the length of
        // the first.
        ASSERT_EQ(once.size(), again.size());
        for (size_t k = 0; k < once.size(); ++k)
        {
            // Only names and arguments are compared. The calling instance differs, since each
            // build makes its own planet.
            EXPECT_EQ(once[k].script, again[k].script);
            EXPECT_EQ(Numbers(once[k]), Numbers(again[k])) << once[k].script;
        }
    }
}

TEST_F(AlienPlanetTest, AnAlienPlanetStandsDressedWithShipsNearIt)
{
    SetGlobal("game", 1.0);
    Create(res::oPlanetSpawnAlien, 300, 300);
    EXPECT_EQ(CallBuiltIn("instance_number", {res::oPlanetSpawnAlien}).Real(), 0);
    const std::vector<CInstance*> planets = Instances(res::oPlanet);
    ASSERT_EQ(planets.size(), 1u);
    EXPECT_EQ(Number(planets[0], "resource"), -2);
    // Looks at the objects left in the room instead of the recorded calls.
    EXPECT_EQ(Instances(res::oPlanetAlien).size(), 4u);
    EXPECT_FALSE(Instances(res::oAlienBuilding).empty());
    EXPECT_FALSE(Instances(res::oAlienBuildingDist).empty());
    const size_t ships = Instances(res::oAlien).size() + Instances(res::oAlienSmall).size();
    EXPECT_GE(ships, 1u);
    EXPECT_LE(ships, 3u);
    // A planet may have no bases at all, so the check asks only for as many guns as gun bases,
    // which also holds at zero.
    EXPECT_EQ(Instances(res::oGunBase).size(), Instances(res::oGun).size());
    // No ship of the other faction may appear.
    EXPECT_TRUE(Instances(res::oAlienReaver).empty());
}

} // namespace
