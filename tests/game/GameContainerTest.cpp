// The game's container as the build writes it beside the program: the
// resources the game's code names by index stand at those indices, read back
// through the built-ins the game itself uses.

#include <gtest/gtest.h>

#include <string>

#include "tests/game/support/GameHarness.h"

namespace
{

// Starts the built game container in the test harness and asks the built-ins for the names and
// properties found at fixed indices. The expected values are kept in tables, one row per index, so
// a resource that moved or was renamed fails in its own row. Only the listed indices are pinned: a
// change at another index passes unnoticed here. The tests share no data beyond the fixture that
// starts the container.
constexpr int kNoParent = -100;
// The parent that object 229 must report. Object 228 has no row of its own, so its name and flags
// go unchecked.
constexpr int kPlanetParent = 228;

class GameContainerTest : public gametest::GameHarness
{
  protected:
    // GoogleTest runs this before each test, so every test reads a container started for it alone.
    void SetUp() override
    {
        GameHarness::SetUp();
        Start(QB_GAME_CONTAINER);
    }
};

TEST_F(GameContainerTest, ObjectsStandAtTheirIndicesWithParentDepthAndFlags)
{
    struct Case
    {
        int index;
        const char* name;
        int parent, depth;
        bool visible, solid, persistent;
    } cases[] = {
        {15, "oLander", kNoParent, -2, true, false, false},
        {198, "oPlanetSpawnDesert", kNoParent, 0, false, false, false},
        {199, "oPlanetSpawnVolcanic", kNoParent, 0, false, false, false},
        {200, "oPlanetSpawnTropical", kNoParent, 0, false, false, false},
        {201, "oPlanetSpawnGrasslands", kNoParent, 0, false, false, false},
        {202, "oPlanetSpawnRainforest", kNoParent, 0, false, false, false},
        {203, "oPlanetSpawnBush", kNoParent, 0, false, false, false},
        {204, "oPlanetSpawnConifer", kNoParent, 0, false, false, false},
        {205, "oPlanetSpawnForest", kNoParent, 0, false, false, false},
        {206, "oPlanetSpawnGlacial", kNoParent, 0, false, false, false},
        {207, "oPlanetSpawnBog", kNoParent, 0, false, false, false},
        {208, "oPlanetSpawnFungus", kNoParent, 0, false, false, false},
        {209, "oPlanetSpawnOcean", kNoParent, 0, false, false, false},
        {229, "oPlanet", kPlanetParent, 0, false, false, false},
        {418, "oMissileNucleusMask", kNoParent, -2, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CallBuiltIn("object_get_name", {c.index}).Text(), c.name);
        EXPECT_EQ(CallBuiltIn("object_get_parent", {c.index}).Real(), c.parent);
        EXPECT_EQ(CallBuiltIn("object_get_depth", {c.index}).Real(), c.depth);
        EXPECT_EQ(CallBuiltIn("object_get_visible", {c.index}).Real() != 0, c.visible);
        EXPECT_EQ(CallBuiltIn("object_get_solid", {c.index}).Real() != 0, c.solid);
        EXPECT_EQ(CallBuiltIn("object_get_persistent", {c.index}).Real() != 0, c.persistent);
    }
}

TEST_F(GameContainerTest, SoundsAndSpritesStandAtTheirIndices)
{
    const char* const music[] = {"bgmCorona",       "bgmAlone",       "bgmGravity",       "bgmNaiad",
                                 "bgmNoEndInSight", "bgmEvaporation", "bgmSmallestFlame", "bgmMagnetic",
                                 "bgmRemnants",     "bgmSpace7",      "bgmMech",          "bgmPlanetX"};
    // The bound repeats the length of the music list, so a name added there is checked only once
    // the bound grows too. Index 0 must be bgmCorona and index 11 bgmPlanetX.
    for (int index = 0; index < 12; ++index)
        EXPECT_EQ(CallBuiltIn("audio_get_name", {index}).Text(), music[index]);
    EXPECT_EQ(CallBuiltIn("audio_get_name", {62}).Text(), "resource_arrow");
    EXPECT_EQ(CallBuiltIn("audio_get_name", {64}).Text(), "planet_X");

    struct Sprite
    {
        int index;
        const char* name;
    } pulses[] = {{75, "sBarPulseRetina"}, {121, "sBarBoxRetina"}, {124, "sBarCellRetina"}};
    for (const Sprite& sprite : pulses)
    {
        SCOPED_TRACE(sprite.name);
        EXPECT_EQ(CallBuiltIn("sprite_get_name", {sprite.index}).Text(), sprite.name);
        // Two frames are the least accepted; the exact number is left open, so frames can be added
        // without touching the test.
        EXPECT_GE(CallBuiltIn("sprite_get_number", {sprite.index}).Real(), 2);
    }
}

} // namespace
