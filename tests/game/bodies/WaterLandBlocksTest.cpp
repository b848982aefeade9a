// The land blocks of water planets: the first block shows picture 1 and its
// main features, each picture places its own features one step after the
// block is made, and living worlds' blocks pass the gathered state on.

#include <algorithm>

#include "tests/game/support/BuiltInVars.h"
#include "tests/game/support/PlanetHarness.h"
#include "tests/game/support/ScriptSpy.h"

namespace
{

using gamevars::alarm;
using gamevars::image_blend;
using gamevars::sprite_index;

// Blocks place their features on the step after they are made. The tests use that gap: WaterPlanet
// builds the blocks, Show or a variable overrides what they would do, and the next step lets them
// act on it.
class WaterLandBlocksTest : public gametest::PlanetHarness
{
  protected:
    void SetUp() override
    {
        PlanetHarness::SetUp();
        EnterRoom();
        SetGlobal("game", 1.0);
    }

    // A water planet of the land object, its four blocks in the order made.
    std::vector<CInstance*> WaterPlanet(int landObject, double resource = 11)
    {
        body_ = NewPlanet(res::oPlanetWater, res::PlanetInitWater, 370, 310, 1.5, 0, 0, 7, 38, 80, 80, 200,
                          resource);
        ::Run(res::PlanetArtWater, body_, body_, landObject, res::oAtmoBlue, res::oWP2_Water);
        std::vector<CInstance*> blocks = Instances(landObject);
        // Ids rise in the order of creation, so sorting puts the first block, which is treated
        // differently from the rest, at index 0. The list holds every block of that object in the
        // room, so earlier ones must be gone for it to have four.
        std::sort(blocks.begin(), blocks.end(), [](CInstance* a, CInstance* b) { return a->id < b->id; });
        return blocks;
    }

    // The picture decides which features a block places, so this has to come before the first step
    // to have an effect.
    static void Show(CInstance* block, int picture) { Set(block, sprite_index, picture); }

    // Takes the list by value, so it can be sorted in place without touching the caller's.
    static std::vector<CInstance*> ById(std::vector<CInstance*> instances)
    {
        std::sort(instances.begin(), instances.end(),
                  [](CInstance* a, CInstance* b) { return a->id < b->id; });
        return instances;
    }

    CInstance* body_ = nullptr;
};

TEST_F(WaterLandBlocksTest, FirstBlockShowsPictureOneExceptOnBrownAndGarnetWorlds)
{
    const struct
    {
        int object;
        int other; // a picture Create could have picked
        // What the first block shows after the step. For oWP3 and oWP5 it equals the other
        // picture, meaning that the block keeps what it had instead of switching to picture 1.
        int landPicture;
    } cases[] = {
        {res::oWVolcanic, res::sWP4_8, res::sWP4_1},
        {res::oWGlacial, res::sPGlacial_8, res::sPGlacial_1},
        {res::oWBog, res::sPlanetBog8, res::sPlanetBog1},
        {res::oWBog2, res::sPlanetBog8, res::sPlanetBog1},
        {res::oWP1, res::sPlanetTropical8, res::sPlanetTropical1},
        {res::oWP2, res::sWP2_8, res::sWP2_1},
        {res::oWP3, res::sWP3_7, res::sWP3_7},
        {res::oWP5, res::sWP5_7, res::sWP5_7},
        {res::oWP6, res::sWP6_7, res::sWP6_1},
        {res::oWP7, res::sWP7_8, res::sWP7_1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.object);
        const std::vector<CInstance*> blocks = WaterPlanet(c.object);
        ASSERT_EQ(blocks.size(), 4u);
        for (CInstance* block : blocks)
        {
            // The alarm is due on the very next step, so a picture set now is still in place when
            // it fires.
            EXPECT_EQ(Number(block, alarm, 0), 1);
            Show(block, c.other);
        }
        Steps(1);
        EXPECT_EQ(Number(blocks[0], sprite_index), c.landPicture);
        for (size_t k = 1; k < blocks.size(); ++k)
            EXPECT_EQ(Number(blocks[k], sprite_index), c.other);
        for (CInstance* block : blocks)
            CallBuiltIn("instance_destroy", {}, block, block);
    }
}

TEST_F(WaterLandBlocksTest, OceanPictureTwoPlacesAPillarThenTwoCliffs)
{
    const std::vector<CInstance*> blocks = WaterPlanet(res::oWP2);
    // With "land" at 0 the first block doesn't switch to picture 1 with its main features, so
    // whatever appears comes from the one block given picture 2 below.
    Var(blocks[0], InstanceVar("land")) = ScriptValue::Real(0);
    for (CInstance* block : blocks)
        Show(block, res::sWP2_8); // a picture without features
    Show(blocks[1], res::sWP2_2); // center 45
    Steps(1);

    const std::vector<CInstance*> pillars = Instances(res::oSeaPillar);
    ASSERT_EQ(pillars.size(), 1u);
    EXPECT_EQ(Number(pillars[0], "dirbase"), 45);
    EXPECT_FLOAT_EQ(Number(pillars[0], "sizex"), 0.55);
    // A feature's planet is the block that placed it, not the planet body.
    EXPECT_EQ(Number(pillars[0], "planet"), blocks[1]->id);
    const std::vector<CInstance*> cliffs = ById(Instances(res::oCliff));
    ASSERT_EQ(cliffs.size(), 2u);
    EXPECT_GT(cliffs[0]->id, pillars[0]->id);
    // Directions are the block's center plus an offset from the picture: 45 + 45 = 90 here, and 45
    // + 38 = 83 for the second cliff. The pillar above has offset 0.
    EXPECT_EQ(Number(cliffs[0], "dirbase"), 90);
    EXPECT_FLOAT_EQ(Number(cliffs[0], "sizex"), 0.45);
    EXPECT_EQ(Number(cliffs[1], "dirbase"), 83);
    EXPECT_FLOAT_EQ(Number(cliffs[1], "sizex"), 0.4);
}

TEST_F(WaterLandBlocksTest, PicturesWithoutARowPlaceNothing)
{
    const std::vector<CInstance*> blocks = WaterPlanet(res::oWVolcanic);
    Var(blocks[0], InstanceVar("land")) = ScriptValue::Real(0);
    for (CInstance* block : blocks)
        Show(block, res::sWP4_2);
    Steps(1);
    // instance_number also counts instances of child objects, so these two parents cover the
    // different kinds of feature in one sum.
    const double features = CallBuiltIn("instance_number", {res::oObstacle}).Real() +
                            CallBuiltIn("instance_number", {res::oObstacleBG}).Real();
    EXPECT_EQ(features, 0);
}

TEST_F(WaterLandBlocksTest, GatheredStateIsPassedOnByLivingWorldsOnly)
{
    const struct
    {
        int object;
        bool greys;
        // Whether the block copies the body's resource into its own. Greying doesn't imply it:
        // oWBog greys but keeps its 11.
        bool passesOn;
    } cases[] = {
        {res::oWVolcanic, true, true}, {res::oWGlacial, true, true}, {res::oWP1, true, true},
        {res::oWP2, true, true},       {res::oWBog, true, false},    {res::oWP3, false, false},
        {res::oWBog2, false, false},   {res::oWP7, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.object);
        const std::vector<CInstance*> blocks = WaterPlanet(c.object);
        // Gathered only after the blocks were made with 11, so a 0 found on a block must have been
        // copied from the body during a check.
        Var(body_, InstanceVar("resource")) = ScriptValue::Real(0);
        // Step 121 is the first check, so the greying blocks are exactly one level down, at 254.
        Steps(121);
        for (CInstance* block : blocks)
        {
            EXPECT_EQ(Number(block, "resource"), c.passesOn ? 0 : 11);
            EXPECT_EQ(Number(block, image_blend), c.greys ? 254 * 65793 : 16777215);
        }
        CallBuiltIn("instance_destroy", {}, body_, body_);
        // Six steps are time for two more drops at one every 3 steps. The tint staying at 254
        // shows that greying ends with the body, although the alarm goes on.
        Steps(6);
        for (CInstance* block : blocks)
        {
            if (c.greys)
            {
                EXPECT_EQ(Number(block, "tint"), 254);
                EXPECT_GT(Number(block, alarm, 1), 0);
            }
            else
            {
                // -1 is an alarm that isn't set: these blocks run no greying check at all.
                EXPECT_EQ(Number(block, alarm, 1), -1);
            }
            CallBuiltIn("instance_destroy", {}, block, block);
        }
    }
}

// Each picture in turn on all four blocks of a planet (the first block keeps
// its own picture where the world has one): the feature calls, in order,
// pinned. The calls draw random numbers, so their order is part of the game.
TEST_F(WaterLandBlocksTest, EveryPictureMakesItsPinnedFeatureCalls)
{
    constexpr int kPictures = 8;
    const struct
    {
        int object;
        int firstPicture; // the pictures are numbered on from it
        uint64_t calls;
    } cases[] = {
        {res::oWVolcanic, res::sWP4_1, 0xa9112a1254516ef1ull},
        {res::oWGlacial, res::sPGlacial_1, 0x5b35d0dd2a41c5c9ull},
        {res::oWBog, res::sPlanetBog1, 0xcbf29ce484222325ull},
        {res::oWBog2, res::sPlanetBog1, 0x8fab1a614a60fb5cull},
        {res::oWP1, res::sPlanetTropical1, 0xc87b4bdc71b4804bull},
        {res::oWP2, res::sWP2_1, 0x59990e4621b3910eull},
        {res::oWP3, res::sWP3_1, 0x942c79e61a493561ull},
        {res::oWP5, res::sWP5_1, 0x242f1a4e2f7b9d35ull},
        {res::oWP6, res::sWP6_1, 0x5e17f06fe5e8238dull},
        {res::oWP7, res::sWP7_1, 0xcfa821dd2601d005ull},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.object);
        // A new spy for each world, so a fingerprint covers that world's eight pictures and
        // nothing from the world before.
        gametest::ScriptSpy spy({"SpawnClusterLocation", "SpawnFixed"});
        for (int picture = c.firstPicture; picture < c.firstPicture + kPictures; ++picture)
        {
            for (CInstance* block : WaterPlanet(c.object))
                Show(block, picture);
            Steps(1);
            // The room is emptied before the next picture, because WaterPlanet would otherwise
            // return the old blocks along with the four new ones.
            ClearRoom();
        }
        // The fingerprint only tells that something changed, so the number of calls is added to
        // the message as a first hint whether calls were gained or lost.
        EXPECT_EQ(spy.Fingerprint(), c.calls) << spy.Calls().size() << " calls";
    }
}

} // namespace
