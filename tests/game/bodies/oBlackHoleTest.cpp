// A black hole: its record and twelve art layers, the pulse rings it sends
// while the lander is near, and the space junk it swallows.

#include <vector>

#include "tests/game/bodies/LanderGap.h"
#include "tests/game/support/BuiltInVars.h"
#include "tests/game/support/PausedController.h"
#include "tests/game/support/PlanetHarness.h"

namespace
{

using gamevars::alarm;
using gamevars::bbox_left;
using gamevars::bbox_right;
using gamevars::image_xscale;
using gamevars::image_yscale;
using gamevars::sprite_index;
using gamevars::xVar;
using gamevars::yVar;

// Makes a black hole in an entered room, runs the game step by step and compares the hole's
// variables and the lists of live instances with fixed numbers. Creation alone has to give the
// record and the art layers, so both are read before a step has run. The pulse tests count steps
// against alarm 0 with the lander set at a chosen gap, and the last test puts junk just inside and
// just outside the hit box.
class BlackHoleTest : public gametest::PlanetHarness
{
  protected:
    void SetUp() override
    {
        PlanetHarness::SetUp();
        EnterRoom();
    }

    CInstance* MakeBlackHole() { return Create(res::oBlackHole, -3000, 310); }
};

TEST_F(BlackHoleTest, RecordAndTwelveMirroredArtLayers)
{
    CInstance* hole = MakeBlackHole();
    const struct
    {
        const char* name;
        double value;
    } record[] = {{"mass", 0}, {"mass1", 60000}, {"tr", 15}, {"tg", 0}, {"tb", 45}};
    for (const auto& field : record)
        EXPECT_EQ(Number(hole, field.name), field.value) << field.name;
    EXPECT_EQ(Number(hole, image_xscale), 6);
    EXPECT_EQ(Number(hole, image_yscale), 6);
    // At 1 the alarm runs out on the first step, which is why the pulse test expects a ring after
    // a single step.
    EXPECT_EQ(Number(hole, alarm, 0), 1);
    EXPECT_EQ(Number(hole, alarm, 8), 1);
    // The hit box: a 192 px disc at scale 6.
    EXPECT_EQ(Number(hole, bbox_right) - Number(hole, bbox_left) + 1, 192);

    const double scales[][2] = {{0.5, 0.5},   {-0.5, 0.5},   {0.5, -0.5},   {-0.5, -0.5},
                                {0.75, 0.75}, {-0.75, 0.75}, {0.75, -0.75}, {-0.75, -0.75},
                                {1, 1},       {-1, 1},       {1, -1},       {-1, -1}};
    const std::vector<CInstance*> layers = Instances(res::oBlackHoleArt);
    // The loop pairs layer k with row k of the table, so the counts must agree first, and the
    // order of the list matters too.
    ASSERT_EQ(layers.size(), std::size(scales));
    for (size_t k = 0; k < layers.size(); ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(Number(layers[k], image_xscale), scales[k][0]);
        EXPECT_EQ(Number(layers[k], image_yscale), scales[k][1]);
        EXPECT_EQ(Number(layers[k], xVar), Number(hole, xVar));
        EXPECT_EQ(Number(layers[k], yVar), Number(hole, yVar));
    }
}

TEST_F(BlackHoleTest, PulsesOnTheFirstStepThenEveryFortyWhileTheLanderIsNear)
{
    gametest::AddPausedController();
    CInstance* lander = gametest::ControllersLander();
    CInstance* hole = MakeBlackHole();
    bodytest::PlaceLeftOfLander(lander, hole, 3399);
    Steps(1);
    EXPECT_EQ(Instances(res::oBlackHolePulse).size(), 1u);
    // The first step left alarm 0 at 40. These 39 bring it down to 1, and the next step, the 41st,
    // sends the second ring.
    Steps(39);
    EXPECT_EQ(Instances(res::oBlackHolePulse).size(), 1u);
    bodytest::PlaceLeftOfLander(lander, hole, 3399);
    Steps(1);
    EXPECT_EQ(Instances(res::oBlackHolePulse).size(), 2u);
    const std::vector<CInstance*> pulses = Instances(res::oBlackHolePulse);
    EXPECT_EQ(Number(pulses.back(), xVar), Number(hole, xVar));
    EXPECT_EQ(Number(pulses.back(), yVar), Number(hole, yVar));

    // At 3400 px the lander is too far: the clock runs on without pulses.
    bodytest::PlaceLeftOfLander(lander, hole, 3400);
    // The fortieth of these steps is a due check. Alarm 0 back at 40 shows that the check ran and
    // re-armed itself, though it sent no ring.
    Steps(40);
    EXPECT_EQ(Instances(res::oBlackHolePulse).size(), 2u);
    EXPECT_EQ(Number(hole, alarm, 0), 40);
}

TEST_F(BlackHoleTest, NoLanderNoPulse)
{
    CInstance* hole = MakeBlackHole();
    // Checks fall due on steps 1, 41 and 81, so the last step run is a check and alarm 0 reads its
    // fresh 40.
    Steps(1 + 40 * 2);
    EXPECT_TRUE(Instances(res::oBlackHolePulse).empty());
    EXPECT_EQ(Number(hole, alarm, 0), 40);
}

TEST_F(BlackHoleTest, SpaceJunkTouchingTheHitBoxVanishes)
{
    // Inside the room, as junk that leaves the room goes by itself.
    CInstance* hole = Create(res::oBlackHole, 300, 310);
    for (int junk : {res::oSpaceJunk, res::oSpaceJunkSingle})
    {
        SCOPED_TRACE(junk);
        // Half of the 192 px hit box is 96, so a rock at 90 overlaps it, while the one at 140 is
        // centred 44 px beyond its edge.
        CInstance* rock = Create(junk, Number(hole, xVar) + 90, Number(hole, yVar));
        Set(rock, sprite_index, res::sHitBox);
        CInstance* astray = Create(junk, Number(hole, xVar) + 140, Number(hole, yVar));
        Set(astray, sprite_index, res::sHitBox);
        Steps(1);
        EXPECT_EQ(Instances(junk), std::vector<CInstance*>{astray});
        CallBuiltIn("instance_destroy", {}, astray, astray);
        Steps(1);
    }
}

} // namespace
