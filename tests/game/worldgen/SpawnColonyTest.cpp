// The colony quota: three colony planets per generated flight, after that a
// fresh spawner rolls again for the place (several times over if it must);
// the hand-laid flights keep no quota.

#include <set>

#include "tests/game/worldgen/GenerationHarness.h"

namespace
{

using gametest::CreateSpy;

class SpawnColonyTest : public gametest::GenerationHarness
{
};

TEST_F(SpawnColonyTest, TheThirdColonyIsTheLastTheNextCallRollsThePlaceAgain)
{
    EnterGenerated(4);
    CInstance* generation = HeldGeneration();
    SetNum(generation, "colCount", 2);
    CInstance* caller = Create(res::oNodeSpecialEnd, 10000, 10000);
    {
        CreateSpy spy({res::oPlanetColony, res::oPlanetSpawnAny});
        ::Run(res::SpawnColony, caller, caller);
        ASSERT_EQ(spy.All().size(), 1u);
        EXPECT_EQ(spy.All()[0].object, res::oPlanetColony);
        EXPECT_EQ(spy.All()[0].x, 10000);
        EXPECT_EQ(Num(generation, "colCount"), 3);
        EXPECT_FALSE(caller->marked);
    }
    CreateSpy spy({res::oPlanetColony, res::oPlanetSpawnAny});
    ::Run(res::SpawnColony, caller, caller);
    ASSERT_EQ(spy.All().size(), 1u);
    EXPECT_EQ(spy.All()[0].object, res::oPlanetSpawnAny);
    EXPECT_EQ(spy.All()[0].y, 10000);
    EXPECT_EQ(Num(generation, "colCount"), 3);
    EXPECT_TRUE(caller->marked);
}

TEST_F(SpawnColonyTest, RerollsNestInsideTheSpawnerUntilThePlaceIsFilled)
{
    EnterGenerated(4);
    SetNum(HeldGeneration(), "colCount", 3);
    // A seed whose first three rolls in the upper band are colonies (17 and
    // up) and whose fourth is not: three spawners nest inside each other.
    uint32_t seed = 0;
    for (uint32_t candidate = 1; seed == 0 && candidate < 100000; ++candidate)
    {
        Random_SetSeed(candidate);
        int colonies = 0;
        while (colonies < 4 && CallBuiltIn("irandom", {21}).Real() >= 17)
            ++colonies;
        if (colonies == 3) seed = candidate;
    }
    ASSERT_NE(seed, 0u);
    Random_SetSeed(seed);
    CreateSpy spy({res::oPlanetSpawnResourceCold, res::oPlanetSpawnResourceHot, res::oPlanetSpawnAlien,
                   res::oPlanetSpawnAlienReaver, res::oPlanetColony});
    Create(res::oPlanetSpawnAny, 15000, 10000);
    EXPECT_EQ(Instances(res::oPlanetSpawnAny).size(), 4u);
    // Each nested spawner stood on the first, which the spacing check holds
    // against it; the first went when it handed its place on.
    EXPECT_TRUE(Live(res::oPlanetSpawnAny).empty());
    ASSERT_EQ(spy.All().size(), 1u);
    EXPECT_NE(spy.All()[0].object, res::oPlanetColony);
    EXPECT_EQ(spy.All()[0].x, 15000);
}

TEST_F(SpawnColonyTest, TheHandLaidFlightsHaveNoQuota)
{
    Start();
    Steps(1);
    SetGlobal("game", 1.0);
    GoToRoomNow(res::Brae);
    CInstance* caller = Create(res::oNodeSpecialEnd, 10000, 10000);
    CreateSpy spy({res::oPlanetColony, res::oPlanetSpawnAny});
    ::Run(res::SpawnColony, caller, caller);
    EXPECT_TRUE(spy.All().empty());
    EXPECT_FALSE(caller->marked);
}

} // namespace
