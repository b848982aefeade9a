// The short-lived effects of flight and landing: how long each lives and
// what it does meanwhile.

#include "tests/game/lander/LanderFixture.h"

namespace
{

using landertest::LanderFixture;

// Measures how long effects last and checks what they do while they live. Lifetime steps the room
// until an instance can no longer be found, and one table test runs it over effects whose start
// scale or alpha decides their length. The other tests place effects with and without a lander,
// since some take their speed or position from it. Randomly chosen values are checked against
// ranges.
class LandingEffectsTest : public LanderFixture
{
  protected:
    // Steps until the instance is gone (counting the step that removes it).
    int Lifetime(CInstance* instance, int limit = 200)
    {
        // Both values are copied before stepping, because the instance may be deleted on the way
        // and its pointer must not be read after that.
        const int id = instance->id;
        const int object = instance->object_index;
        for (int step = 1; step <= limit; ++step)
        {
            Steps(1);
            bool alive = false;
            for (CInstance* i : Instances(object))
                alive = alive || (i->id == id && !i->marked);
            if (!alive) return step;
        }
        // An effect that outlasts the limit gives -1, which can never match an expected number of
        // steps.
        return -1;
    }
};

TEST_F(LandingEffectsTest, EachEffectLivesItsSteps)
{
    struct Case
    {
        int object;
        // A value of -1 keeps what creation gave the effect.
        double scale, alpha;
        int steps;
    } cases[] = {
        {res::oThruster2, 0.4, 1, 27},
        {res::oThruster2, 0.3, 1, 20},
        {res::oThruster2, 0.2, 1, 13},
        {res::oBonusBlip, -1, -1, 6},
        {res::oBonusRing, -1, -1, 20},
        // Ticks every second step from the first: 25 ticks, or 19 from 0.75.
        {res::oPlanetRing, -1, 1, 49},
        {res::oPlanetRing, -1, 0.75, 37},
        {res::oGatherRing, -1, -1, 31},
        // A dust puff lives for its 20 frames at a quarter frame per step.
        {res::oDust, -1, -1, 80},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.object << " scale " << c.scale << " alpha " << c.alpha);
        CInstance* effect = Place(c.object, 2000, 2000);
        if (c.scale > 0) effect->image_xscale = effect->image_yscale = static_cast<float>(c.scale);
        if (c.alpha > 0) effect->image_alpha = static_cast<float>(c.alpha);
        // For the planet ring, 25 ticks on every second step end at 1 + 2 * 24 = 49, and 19 ticks
        // at 1 + 2 * 18 = 37.
        EXPECT_EQ(Lifetime(effect), c.steps);
    }
}

TEST_F(LandingEffectsTest, AThrusterDriftsAtAFifthOfTheLandersSpeed)
{
    CInstance* lonely = Place(res::oThruster2, 0, 0);
    EXPECT_FLOAT_EQ(lonely->speed, 0);
    CInstance* lander = PlaceLander();
    Set(lander, BuiltInVar("speed"), 5.0);
    EXPECT_FLOAT_EQ(Place(res::oThruster2, 0, 0)->speed, 1);
}

TEST_F(LandingEffectsTest, DustTakesOneOfTheSevenSpritesAndTurnsClockwise)
{
    const int sprites[] = {res::sDust1, res::sDust2, res::sDust3, res::sDust4,
                           res::sDust5, res::sDust6, res::sDust7};
    // Each puff draws its values at random, so several are made. Every one must fit the ranges,
    // but not all seven sprites have to turn up.
    for (int i = 0; i < 20; ++i)
    {
        CInstance* dust = Place(res::oDust, 100, 100);
        EXPECT_NE(std::find(std::begin(sprites), std::end(sprites), dust->sprite_index), std::end(sprites));
        EXPECT_GE(dust->speed, 0.2f);
        EXPECT_LT(dust->speed, 0.6f);
        // A negative rot turns clockwise, since angles grow counter-clockwise.
        EXPECT_GE(GetVar(dust, "rot"), -1.25);
        EXPECT_LT(GetVar(dust, "rot"), -1);
        EXPECT_GE(dust->GetAlarm(0), 1);
        EXPECT_LE(dust->GetAlarm(0), 5);
    }
}

TEST_F(LandingEffectsTest, TheGatherPulseFollowsTheLanderAndStaysWithout)
{
    CInstance* lander = PlaceLander();
    CInstance* pulse = Place(res::oGatherRing, 0, 0);
    Steps(1);
    EXPECT_FLOAT_EQ(pulse->x, lander->x);
    CallBuiltIn("instance_destroy", {}, lander, lander);
    // Moving the pulse away from the lander's last position shows that it really stays put, and is
    // not still being set to the old place.
    pulse->x = 5;
    Steps(4);
    EXPECT_FLOAT_EQ(pulse->x, 5);
    EXPECT_LT(pulse->image_xscale, 1.25f);
}

} // namespace
