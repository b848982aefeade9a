// The any-planet spawner: what each roll makes in each band of the room on
// flights X and Z, the band edges, the Reaver escort of flight Z, and the
// place it fills even when the spacing check removes it.

#include <set>

#include "tests/game/support/ScriptSpy.h"
#include "tests/game/worldgen/GenerationHarness.h"

namespace
{

using gametest::CreateSpy;
using gametest::Made;

// What a roll of 0 to 21 makes, one letter per roll: Cold, Hot, Fixed,
// Alien, Reaver, colony (K).
struct Column
{
    double flight;
    double y; // in a 60000-high room
    const char* outcomes;
} const kColumns[] = {
    {4, 36000.5, "CCHHFFAFFFFFFFFFFFFFKK"}, // X lower
    {4, 23999.5, "CCCCCCCHHHHHHHRAAKKKKK"}, // X upper
    {4, 36000, "CCCCHHHHAARFFFFFFFFKKK"},   // X middle, its lower edge
    {4, 24000, "CCCCHHHHAARFFFFFFFFKKK"},   // X middle, its upper edge
    {5, 50000, "CCHHFFARFFFFFFFFFFFFKK"},   // Z lower
    {5, 10000, "CCCCCCCHHHHHHHRRAKKKKK"},   // Z upper
    {5, 30000, "CCCCHHHHRRRFFFFFFFFKKK"},   // Z middle
};

int ObjectOf(char outcome)
{
    switch (outcome)
    {
    case 'C':
        return res::oPlanetSpawnResourceCold;
    case 'H':
        return res::oPlanetSpawnResourceHot;
    case 'F':
        return res::oPlanetSpawnFixed;
    case 'A':
        return res::oPlanetSpawnAlien;
    case 'R':
        return res::oPlanetSpawnAlienReaver;
    default:
        return res::oPlanetColony;
    }
}

class PlanetSpawnAnyTest : public gametest::GenerationHarness
{
  protected:
    void SetUp() override
    {
        GenerationHarness::SetUp();
        EnterGenerated(4);
        HeldGeneration();
    }
};

TEST_F(PlanetSpawnAnyTest, EachRollMakesItsColumnsSpawnerOnTheSpawnersOwnPlace)
{
    double firstX = -1000000;
    for (const Column& column : kColumns)
    {
        firstX += 200000; // each column's spawners well apart from the others'
        SCOPED_TRACE(testing::Message() << "flight " << column.flight << " at y " << column.y);
        SetGlobal("game", column.flight);
        std::set<int> rolls;
        for (int k = 0; k < 150 && rolls.size() < 22; ++k)
        {
            SetNum(Generation(), "colCount", 0); // colonies always allowed here
            CreateSpy spy(gametest::ChosenObjects());
            // Each far from the last, so that the spacing check keeps it.
            const double x = firstX + 1000.0 * k;
            CInstance* spawner = Create(res::oPlanetSpawnAny, x, column.y);
            const int roll = static_cast<int>(Num(spawner, "randPlanet"));
            rolls.insert(roll);
            ASSERT_EQ(spy.All().size(), 1u) << roll;
            EXPECT_EQ(spy.All()[0].object, ObjectOf(column.outcomes[roll])) << roll;
            EXPECT_FLOAT_EQ(static_cast<float>(spy.All()[0].x), static_cast<float>(x));
            EXPECT_FLOAT_EQ(static_cast<float>(spy.All()[0].y), static_cast<float>(column.y));
            EXPECT_EQ(Alarm(spawner, 11), 240);
            EXPECT_FALSE(spawner->marked);
        }
        EXPECT_EQ(rolls.size(), 22u);
    }
}

TEST_F(PlanetSpawnAnyTest, OnlyFlightZBringsReaverShipsAlong)
{
    for (double flight : {4.0, 5.0})
    {
        SCOPED_TRACE(flight);
        SetGlobal("game", flight);
        gametest::ScriptSpy scripts({"SpawnEnemy"});
        CreateSpy spy(gametest::ChosenObjects());
        for (int k = 0; k < 120; ++k)
            Create(res::oPlanetSpawnAny, -100000 + 1000.0 * k, 50000);
        if (flight < 5)
        {
            EXPECT_EQ(scripts.Calls().size(), 0u);
            continue;
        }
        EXPECT_GT(scripts.Calls().size(), 0u);
        EXPECT_LT(scripts.Calls().size(), 40u);
        for (const gametest::ScriptCall& call : scripts.Calls())
        {
            ASSERT_EQ(call.args.size(), 3u);
            EXPECT_EQ(call.args[0].Real(), 250);
            EXPECT_EQ(call.args[1].Real(), 350);
            const double ship = call.args[2].Real();
            EXPECT_TRUE(ship == res::oAlienSmallReaver || ship == res::oAlienReaver) << ship;
            EXPECT_EQ(call.self->object_index, res::oPlanetSpawnAny);
        }
    }
}

TEST_F(PlanetSpawnAnyTest, ASpawnerTheSpacingCheckRemovesStillFillsItsPlace)
{
    CInstance* node = Create(res::oNodeSpecialEnd, 20000, 30000);
    CreateSpy spy(gametest::ChosenObjects());
    CInstance* spawner = Create(res::oPlanetSpawnAny, 20100, 30000);
    EXPECT_TRUE(spawner->marked);
    EXPECT_FALSE(node->marked);
    EXPECT_EQ(spy.All().size(), 1u);
}

} // namespace
