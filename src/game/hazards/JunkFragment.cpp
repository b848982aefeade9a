/*
 * Gives junk fragments their short life. Creation starts three alarms: alarm 0 repeats the view
 * check, alarm 1 the gravity tick that spins, shrinks and pulls the fragment, and alarm 3 arms it
 * against planets.
 */
#include "game/hazards/JunkFragment.h"

#include "game/hazards/GravityPull.h"
#include "game/lander/Numbers.h"

namespace
{
// Reach, exponent and factor, in that order.
constexpr PullRule kFragmentPull{1000, 2.4, 5};
// A fragment spins up to three degrees per step either way; it shrinks by
// the step each gravity tick until gone below the least scale.
constexpr double kFragmentSpinSpread = 6;
constexpr double kFragmentShrink = 0.001;
constexpr double kFragmentLeastScale = 0.005;
// Steps between view checks, between gravity ticks, and until it may be
// destroyed.
constexpr double kFragmentViewCheckSteps = 60.0;
constexpr double kFragmentGravityTickSteps = 5.0;
constexpr double kFragmentArmSteps = 10.0;
const int kFragmentSprites[] = {res::sFrag1, res::sFrag2, res::sFrag3};

// irandom(4) includes both ends, so the first run comes after 1 to 5 steps. Fragments made
// together thus need not all tick in the same step.
double FirstRun(CInstance* self, CInstance* other)
{
    return Real(Call(fn::irandom, self, other, 4)) + 1;
}
} // namespace

void JunkFragment_Create(CInstance* self, CInstance* other, const FragmentKind& kind)
{
    Put(self, var::grav, 1);
    Put(self, var::mass, kind.mass);
    Put(self, var::rot, Real(Call(fn::random, self, other, kFragmentSpinSpread)) - kFragmentSpinSpread / 2);
    Put(self, var::candestroy, 0);
    // irandom(2) gives 0, 1 or 2, one index for each entry of kFragmentSprites; a change to the
    // list needs a new bound here.
    Set(self, builtin::sprite_index, kFragmentSprites[Int(Call(fn::irandom, self, other, 2))]);
    Set(self, builtin::image_xscale, kind.scale);
    Set(self, builtin::image_yscale, kind.scale);
    Set(self, builtin::alarm, 1.0, 0);
    Set(self, builtin::alarm, FirstRun(self, other), 1);
    Set(self, builtin::alarm, FirstRun(self, other), 3);
}

void JunkFragment_ViewCheck(CInstance* self, CInstance* other)
{
    Run(res::DestroyOutsideView, self, other);
    Set(self, builtin::alarm, kFragmentViewCheckSteps, 0);
}

void JunkFragment_GravityTick(CInstance* self, CInstance* other)
{
    // The turn is applied once per tick, so rot is degrees per five steps.
    Set(self, builtin::image_angle, Real(Get(self, builtin::image_angle)) + Num(self, var::rot));
    const double scale = Real(Get(self, builtin::image_xscale));
    if (RealLe(scale, kFragmentLeastScale))
    {
        Call(fn::instance_destroy, self, other);
    }
    else
    {
        // A scale of 0.105 takes about 100 ticks, or 500 steps, to come down to the least scale.
        Set(self, builtin::image_xscale, scale - kFragmentShrink);
        Set(self, builtin::image_yscale, Real(Get(self, builtin::image_yscale)) - kFragmentShrink);
    }
    GravityPull_AllBodies(self, other, kFragmentPull);
    Set(self, builtin::alarm, kFragmentGravityTickSteps, 1);
}

void JunkFragment_Arm(CInstance* self)
{
    Put(self, var::candestroy, 1);
    Set(self, builtin::alarm, kFragmentArmSteps, 3);
}

void JunkFragment_Vanish(CInstance* self, CInstance* other)
{
    Call(fn::instance_destroy, self, other);
}

void JunkFragment_StrikePlanet(CInstance* self, CInstance* other)
{
    // Until Arm has run, a fragment born touching a planet survives the contact.
    if (RealEq(Num(self, var::candestroy), 1)) Call(fn::instance_destroy, self, other);
}
