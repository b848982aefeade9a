/*
 * Gives a rock its sprite, mass and size, then turns it and burns or rests it on a tick that
 * re-arms alarm 4 by itself. State lives on the instance: the tick reads rot and burnup, so the
 * caller has to provide them and start the first tick.
 */
#include "game/hazards/SpaceJunk.h"

#include "game/lander/Numbers.h"

namespace
{
struct Look
{
    int plain, generated;
    double mass;
};
const Look kLooks[] = {
    {res::sSpaceJunk1, res::sSpaceJunk1b, 8},
    {res::sSpaceJunk2, res::sSpaceJunk2b, 8},
    {res::sSpaceJunk3, res::sSpaceJunk3b, 10},
};

constexpr double kUpdatePeriod = 5;
// A piece's scale: the least plus a random share of the spread.
constexpr double kJunkLeastScale = 0.3;
constexpr double kJunkScaleSpread = 0.2;
// Burning up: the animation runs at this speed up to its last frame, and the
// piece shrinks by the step each step until it is gone below the least.
constexpr double kJunkBurnAnimationSpeed = 0.25;
constexpr double kJunkLastBurnFrame = 19;
constexpr double kJunkBurnShrink = 0.005;
constexpr double kJunkBurntScale = 0.01;
} // namespace

void SpaceJunk_ChooseLook(CInstance* self, CInstance* other)
{
    // irandom includes its bound, so 2 yields 0, 1 or 2, one for each row; a new row needs a
    // higher bound.
    const Look& look = kLooks[Int(Call(fn::irandom, self, other, 2))];
    const bool generatedFlight = RealGe(Real(Global(global::game)), 4);
    Set(self, builtin::sprite_index, generatedFlight ? look.generated : look.plain);
    Put(self, var::mass, look.mass);
    Set(self, builtin::image_xscale, kJunkLeastScale + Real(Call(fn::random, self, other, kJunkScaleSpread)));
    Set(self, builtin::image_yscale, Get(self, builtin::image_xscale));
}

void SpaceJunk_Rest(CInstance* self)
{
    Set(self, builtin::image_index, 0.0);
    Set(self, builtin::image_speed, 0.0);
}

// Shrinks once per call, so on the five-step tick a piece of scale 0.3 needs about 58 calls, some
// 290 steps, to reach 0.01; the next call destroys it.
void SpaceJunk_Burn(CInstance* self, CInstance* other)
{
    Set(self, builtin::image_speed,
        RealGe(Real(Get(self, builtin::image_index)), kJunkLastBurnFrame) ? 0.0 : kJunkBurnAnimationSpeed);
    const double scale = Real(Get(self, builtin::image_xscale));
    if (RealLe(scale, kJunkBurntScale))
    {
        Call(fn::instance_destroy, self, other);
        return;
    }
    Set(self, builtin::image_xscale, scale - kJunkBurnShrink);
    Set(self, builtin::image_yscale, Real(Get(self, builtin::image_yscale)) - kJunkBurnShrink);
}

void SpaceJunk_Update(CInstance* self, CInstance* other, void (*gravity)(CInstance*, CInstance*))
{
    Run(res::IsVisible, self, other);
    if (RealEq(Num(self, var::isvisible), 1))
    {
        // Multiplied by the five steps between ticks: a rot of 0.4 turns the piece 2 degrees here.
        Set(self, builtin::image_angle, Real(Get(self, builtin::image_angle)) + 5 * Num(self, var::rot));
        if (RealEq(Num(self, var::burnup), 1))
            SpaceJunk_Burn(self, other);
        else
            SpaceJunk_Rest(self);
    }
    else
    {
        // Out of view the burning pauses: the scale holds, and the strip starts again from frame 0
        // on return.
        SpaceJunk_Rest(self);
    }
    gravity(self, other);
    // An alarm fires once, so without this line the piece would stop ticking.
    Set(self, builtin::alarm, kUpdatePeriod, 4);
}

void SpaceJunk_Smoulder(CInstance* self, CInstance* other)
{
    const double y = Real(Get(self, builtin::y)) - 1 + Real(Call(fn::random, self, other, 2));
    const double x = Real(Get(self, builtin::x)) - 1 + Real(Call(fn::random, self, other, 2));
    Call(fn::instance_create, self, other, x, y, res::oSlagTrailSmall);
}
