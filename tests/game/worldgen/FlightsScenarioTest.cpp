// The five flights as the player enters them: the hand-laid rooms with their
// placed spawners, lander start and Planet X, and the generated flights laid
// out node by node until the walk has ended.

#include <map>
#include <ostream>
#include <set>
#include <tuple>

#include "core/PointerList.h"
#include "tests/game/worldgen/GenerationHarness.h"
#include "world/Activation.h"

namespace
{

using gametest::CreateSpy;
using gametest::Made;

// The placed spawners and bodies of the hand-laid rooms.
std::vector<int> PlacedObjects()
{
    return {res::oPlanetSpawnBase,
            res::oPlanetSpawnX,
            res::oSunSpawn_AstBelt,
            res::oPlanetSpawnRandom,
            res::oPlanetSpawnFixed,
            res::oPlanetSpawnAstBeltRandom,
            res::oPlanetSpawnAlien,
            res::oPlanetColony,
            res::oPlanetSpawnHot,
            res::oPlanetSpawnResourceCold,
            res::oPlanetSpawnResourceHot,
            res::oPlanetSpawnForest,
            res::oPlanetSpawnReddishBeginner,
            res::oPlanetSpawnSepiaBeginner,
            res::oPlanetSpawnTealBeginner,
            res::oBlackHole,
            res::oSpawnComet,
            res::oSpawnAsteroidField};
}

class FlightsScenarioTest : public gametest::GenerationHarness
{
  protected:
    // Runs a generated flight until no node is left; answers the main-chain
    // node count and the step of the last node's end.
    std::pair<int, int> WalkToTheEnd()
    {
        std::set<int> chain; // by id: a freed instance's memory is used again
        int step = 0;
        for (; step < 8000; ++step)
        {
            KeepTheShipWhole();
            Steps(1);
            for (int node : {res::oNode, res::oNodeSpecial, res::oNodeLarge})
                for (CInstance* instance : Live(node))
                    chain.insert(instance->id);
            if (step > 4 && NodesLeft() == 0) break;
        }
        return {static_cast<int>(chain.size()), step + 1};
    }
    // An idle ship can be shot down while the walk goes on (flight Z opens
    // with alien ships about), and a lost ship starts the flight over.
    void KeepTheShipWhole()
    {
        for (CInstance* controller : Live(res::oController))
            SetNum(controller, "hull", 250);
    }
    // The planets of the flight, those the controller put to sleep far from
    // the ship woken first.
    int Planets()
    {
        CallBuiltIn("instance_activate_all", {});
        const PointerList<CInstance>& all = *Room_VisitActiveInstances(nullptr);
        const std::set<int> planetObjects = {res::oPlanet, res::oPlanet_AstBelt, res::oPlanetWater};
        int planets = 0;
        for (int k = 0; k < all.count; ++k)
            planets += planetObjects.contains(all.items[k]->object_index) ? 1 : 0;
        return planets;
    }
    int NodesLeft() const
    {
        size_t left = 0;
        for (int node : gametest::NodeObjects())
            left += Live(node).size();
        return static_cast<int>(left);
    }
    // Every live instance of the room by object and place.
    std::vector<std::tuple<int, float, float>> Layout() const
    {
        std::vector<std::tuple<int, float, float>> layout;
        for (CInstance* i = g_RunRoom->active.head; i != nullptr; i = i->next)
            if (!i->marked) layout.emplace_back(i->object_index, i->x, i->y);
        return layout;
    }
};

TEST_F(FlightsScenarioTest, HandLaidFlightsStartTheLanderAboveTheStartPlanetWithPlanetXAtTheTop)
{
    const struct
    {
        int room;
        double flight;
        double landerX, landerY;
        std::map<int, size_t> counts;
    } flights[] = {
        {res::gameA,
         1,
         12000,
         40730,
         {{res::oPlanetSpawnRandom, 19},
          {res::oPlanetSpawnAstBeltRandom, 5},
          {res::oPlanetSpawnAlien, 2},
          {res::oPlanetColony, 1},
          {res::oPlanetSpawnHot, 1},
          {res::oPlanetSpawnResourceCold, 4},
          {res::oPlanetSpawnResourceHot, 5},
          {res::oPlanetSpawnForest, 1},
          {res::oPlanetSpawnReddishBeginner, 1},
          {res::oPlanetSpawnSepiaBeginner, 1},
          {res::oPlanetSpawnTealBeginner, 1},
          {res::oBlackHole, 2},
          {res::oSpawnComet, 2},
          {res::oSpawnAsteroidField, 16},
          {res::oSunSpawn_AstBelt, 1}}},
        {res::gameB,
         2,
         15000,
         37730,
         {{res::oPlanetSpawnRandom, 14},
          {res::oPlanetSpawnAstBeltRandom, 8},
          {res::oPlanetSpawnAlien, 9},
          {res::oPlanetColony, 3},
          {res::oPlanetSpawnHot, 2},
          {res::oPlanetSpawnResourceCold, 6},
          {res::oPlanetSpawnResourceHot, 4},
          {res::oBlackHole, 9},
          {res::oSpawnComet, 6},
          {res::oSpawnAsteroidField, 18},
          {res::oSunSpawn_AstBelt, 1}}},
        {res::gameC,
         3,
         12000,
         37730,
         {{res::oPlanetSpawnRandom, 20},
          {res::oPlanetSpawnFixed, 1},
          {res::oPlanetSpawnAstBeltRandom, 8},
          {res::oPlanetSpawnAlien, 7},
          {res::oPlanetColony, 3},
          {res::oPlanetSpawnHot, 4},
          {res::oPlanetSpawnResourceCold, 6},
          {res::oPlanetSpawnResourceHot, 6},
          {res::oBlackHole, 7},
          {res::oSpawnComet, 6},
          {res::oSpawnAsteroidField, 20},
          {res::oSunSpawn_AstBelt, 2}}},
    };
    StartGame();
    for (const auto& flight : flights)
    {
        SCOPED_TRACE(flight.flight);
        Steps(1);
        SetGlobal("desktop", 1.0);
        SetGlobal("mute", 1.0);
        SetGlobal("game", flight.flight);
        CreateSpy spy(PlacedObjects());
        GoToRoomNow(flight.room);
        ASSERT_EQ(Live(res::oLander).size(), 1u);
        EXPECT_EQ(Live(res::oLander)[0]->x, flight.landerX);
        EXPECT_EQ(Live(res::oLander)[0]->y, flight.landerY);
        EXPECT_TRUE(Live(res::oO).empty());
        ASSERT_EQ(spy.Of(res::oPlanetSpawnX).size(), 1u);
        EXPECT_EQ(spy.Of(res::oPlanetSpawnX)[0].x, 12000);
        EXPECT_EQ(spy.Of(res::oPlanetSpawnX)[0].y, 3000);
        ASSERT_EQ(spy.Of(res::oPlanetSpawnBase).size(), 1u);
        EXPECT_EQ(spy.All()[0].object, res::oPlanetSpawnBase); // placed first, before the controller
        for (const auto& [object, count] : flight.counts)
            EXPECT_EQ(spy.Of(object).size(), count) << Object_Name(object);
        EXPECT_TRUE(Instances(res::oGenerationController).empty());
    }
}

TEST_F(FlightsScenarioTest, TheSameStartLaysTheSameFlight)
{
#ifdef QB_SANITIZE
    GTEST_SKIP() << "two whole walks outlast the checkers' time limit; the pinned flights walk there";
#endif
    EnterGenerated(5, 3000000);
    WalkToTheEnd();
    const auto first = Layout();
    EnterGenerated(5, 3000000);
    WalkToTheEnd();
    EXPECT_EQ(Layout(), first);
    EXPECT_GT(first.size(), 40u);
}

// A generated flight from a start: what its walk and spawners laid out, pinned
// so that a change to the generation's draws shows.
struct PinnedFlight
{
    double flight;
    int64_t clock;
    int chain, planets, lastStep;
};
void PrintTo(const PinnedFlight& pinned, std::ostream* out)
{
    *out << "flight " << pinned.flight << ", clock " << pinned.clock;
}

// The start the checked build walks.
constexpr int64_t kCheckedClock = 5000000;

class GeneratedFlightTest : public FlightsScenarioTest, public testing::WithParamInterface<PinnedFlight>
{
};

TEST_P(GeneratedFlightTest, ClimbsNodeByNodeToItsPinnedLayout)
{
    const PinnedFlight& pinned = GetParam();
#ifdef QB_SANITIZE
    if (pinned.clock != kCheckedClock)
        GTEST_SKIP() << "one walk of each flight is enough for the checkers' time limit";
#endif
    EnterGenerated(pinned.flight, pinned.clock);
    Steps(2);
    // At step 2 Planet X stands at the top, between 7500 and 22500.
    int planetX = 0;
    for (CInstance* planet : Live(res::oPlanet))
        planetX += Num(planet, "resource") == -1 ? 1 : 0;
    for (CInstance* planet : Live(res::oPlanetWater))
        if (Num(planet, "resource") == -1)
        {
            ++planetX;
            EXPECT_EQ(planet->y, 3000);
            EXPECT_GE(planet->x, 7500);
            EXPECT_LT(planet->x, 22500);
        }
    EXPECT_EQ(planetX, 1);
    const auto [chain, lastStep] = WalkToTheEnd();
    EXPECT_EQ(NodesLeft(), 0);
    EXPECT_EQ(Live(res::oController).size(), 1u);
    EXPECT_EQ(Live(res::oLander).size(), 1u);
    const int planets = Planets();
    EXPECT_GE(chain, 17);
    EXPECT_LE(chain, 30);
    EXPECT_GE(planets, 39);
    EXPECT_LE(planets, 115);
    EXPECT_EQ(chain, pinned.chain);
    EXPECT_EQ(planets, pinned.planets);
    EXPECT_EQ(lastStep, pinned.lastStep);
}

const PinnedFlight kPinnedFlights[] = {
    {4, 5000000, 23, 66, 1802},  {4, 7000000, 21, 82, 1682},  {4, 9000000, 21, 76, 1742},
    {4, 13000000, 22, 64, 1862}, {4, 17000000, 23, 73, 1862}, {5, 5000000, 21, 74, 1682},
    {5, 7000000, 20, 65, 1622},  {5, 9000000, 20, 86, 1982},  {5, 11000000, 23, 89, 1802},
    {5, 17000000, 24, 68, 1862},
};
INSTANTIATE_TEST_SUITE_P(FiveStartsOfEach, GeneratedFlightTest, testing::ValuesIn(kPinnedFlights));

} // namespace
