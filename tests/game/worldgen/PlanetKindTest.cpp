// The planet kinds: every typed spawner calls the planet scripts with its
// kind's numbers in its kind's order. The order is part of the game: the
// scripts draw random numbers, so a call moved or changed alters every
// flight after it. The fingerprints pin each spawner's calls.

#include "tests/game/support/PlanetHarness.h"
#include "tests/game/support/ScriptSpy.h"

namespace
{

// Creates each typed spawner in turn while a spy records its planet script calls, then compares
// the fingerprint of those calls with a pinned value. The game global is set to 1 before any
// spawner exists, so the whole table is pinned for that one flight.
class PlanetKindTest : public gametest::PlanetHarness
{
  protected:
    void SetUp() override
    {
        PlanetHarness::SetUp();
        EnterRoom();
        SetGlobal("game", 1.0);
    }
};

TEST_F(PlanetKindTest, EveryTypedSpawnerMakesItsPinnedScriptCalls)
{
    // The name is kept beside the object number because the number alone would say little in a
    // failure message. A deliberate change to a spawner's calls needs a new fingerprint in its
    // row.
    const struct
    {
        const char* name;
        int spawner;
        uint64_t calls;
    } cases[] = {
        {"oPlanetSpawnReddish", res::oPlanetSpawnReddish, 0xe6ae0c07d2f76e2full},
        {"oPlanetSpawnReddishBeginner", res::oPlanetSpawnReddishBeginner, 0x9f0d918fc2693d2bull},
        {"oPlanetSpawnSepia", res::oPlanetSpawnSepia, 0x0c4083aded43b6f4ull},
        {"oPlanetSpawnSepiaBeginner", res::oPlanetSpawnSepiaBeginner, 0x9dc8e2dc6f7b9fceull},
        {"oPlanetSpawnTeal", res::oPlanetSpawnTeal, 0x8c7c5b312a265157ull},
        {"oPlanetSpawnTealBeginner", res::oPlanetSpawnTealBeginner, 0xef2d03a45e15dbcaull},
        {"oPlanetSpawnMagenta", res::oPlanetSpawnMagenta, 0x604bbf6064ce24eeull},
        {"oPlanetSpawnBlue", res::oPlanetSpawnBlue, 0xde3778b9dfdd1177ull},
        {"oPlanetSpawnGold", res::oPlanetSpawnGold, 0xfba0259cd9d4dbddull},
        {"oPlanetSpawnOlive", res::oPlanetSpawnOlive, 0xee91ec559eaffb07ull},
        {"oPlanetSpawnGarnet", res::oPlanetSpawnGarnet, 0x47082dccef304771ull},
        {"oPlanetSpawnDeepBlue", res::oPlanetSpawnDeepBlue, 0x61d2a076b9818fadull},
        {"oPlanetSpawnBrown", res::oPlanetSpawnBrown, 0x201ed1f46ee9f51cull},
        {"oPlanetSpawnSnow", res::oPlanetSpawnSnow, 0x32e353c030595a34ull},
        {"oPlanetSpawnForestWater", res::oPlanetSpawnForestWater, 0xeb03aab170b2fdbcull},
        {"oPlanetSpawnBogBald", res::oPlanetSpawnBogBald, 0x740b1314468d2167ull},
        {"oPlanetSpawnConifer", res::oPlanetSpawnConifer, 0xf65617a843c1fc93ull},
        {"oPlanetSpawnDesert", res::oPlanetSpawnDesert, 0xea4e08373281173bull},
        {"oPlanetSpawnForest", res::oPlanetSpawnForest, 0x49a465635328ff4eull},
        {"oPlanetSpawnGlacial", res::oPlanetSpawnGlacial, 0xbde74f1a1aa6f2c7ull},
        {"oPlanetSpawnBog", res::oPlanetSpawnBog, 0x3125b88d65d4699aull},
        {"oPlanetSpawnVolcanic", res::oPlanetSpawnVolcanic, 0x3d66a20733ca782aull},
        {"oPlanetSpawnTropical", res::oPlanetSpawnTropical, 0x153730e7410e6015ull},
        {"oPlanetSpawnBush", res::oPlanetSpawnBush, 0x2030f2d8b29d30cfull},
        {"oPlanetSpawnGrasslands", res::oPlanetSpawnGrasslands, 0xc79b7ceda6323ae0ull},
        {"oPlanetSpawnRainforest", res::oPlanetSpawnRainforest, 0x6cd2989c52e29156ull},
        {"oPlanetSpawnOcean", res::oPlanetSpawnOcean, 0x12dfd0b8ec8f918dull},
        {"oPlanetSpawnFungus", res::oPlanetSpawnFungus, 0x1ed4082bf7565f61ull},
        {"oPlanetSpawnAstBelt1", res::oPlanetSpawnAstBelt1, 0xb6c6b430245c7dd9ull},
        {"oPlanetSpawnAstBelt2", res::oPlanetSpawnAstBelt2, 0x246f896fb57a1f42ull},
        {"oPlanetSpawnAstBelt3", res::oPlanetSpawnAstBelt3, 0x97ff1dd2a87439feull},
        {"oPlanetColony", res::oPlanetColony, 0x2d3d70add0bf7d94ull},
        {"oPlanetSpawnHot", res::oPlanetSpawnHot, 0xabf6a685891a917bull},
    };
    for (const auto& c : cases)
    {
        // Adds the spawner's name to any failure in this round, which the two checks below would
        // not give by themselves.
        SCOPED_TRACE(c.name);
        // The spy has to exist before the spawner does, since the calls are made during creation.
        // A new one each round keeps the calls of one spawner out of the next fingerprint. The
        // names listed choose what is recorded, so adding a script that a spawner calls changes
        // its pinned value.
        gametest::ScriptSpy spy({"PlanetInit", "PlanetInitWater", "PlanetArt", "PlanetArtWater", "PlanetMoon",
                                 "PlanetMoonSecondary", "NebulaSpawn", "SpawnCluster", "SpawnScattered",
                                 "AsteroidBelt"});
        Create(c.spawner, 370, 310);
        // No step has run yet, so a count of zero means that the spawner did its work and removed
        // itself within Create.
        EXPECT_EQ(Count(c.spawner), 0);
        // A fingerprint shows that something changed but not what. The number of calls in the
        // message helps to tell an added or dropped call from one that was moved or given other
        // arguments.
        EXPECT_EQ(spy.Fingerprint(), c.calls) << spy.Calls().size() << " calls";
        // Clears away what this spawner built, so that the next one starts in an empty room.
        ClearRoom();
    }
}

} // namespace
