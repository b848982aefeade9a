#include "game/hazards/JunkFragment.h"

#include "game/hazards/GravityPull.h"
#include "game/lander/Numbers.h"

namespace
{
const GameVar grav = InstanceVar("grav");
const GameVar mass = InstanceVar("mass");
const GameVar rot = InstanceVar("rot");
const GameVar candestroy = InstanceVar("candestroy");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const FunctionNameRecord& randomBuiltIn = BuiltIn("random");
const FunctionNameRecord& irandom = BuiltIn("irandom");
const VariableNameRecord& sprite_index = BuiltInVar("sprite_index");
const VariableNameRecord& image_angle = BuiltInVar("image_angle");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& alarm = BuiltInVar("alarm");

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

double FirstRun(CInstance* self, CInstance* other)
{
    return Real(Call(irandom, self, other, 4)) + 1;
}
} // namespace

void JunkFragment_Create(CInstance* self, CInstance* other, const FragmentKind& kind)
{
    Put(self, grav, 1);
    Put(self, mass, kind.mass);
    Put(self, rot, Real(Call(randomBuiltIn, self, other, kFragmentSpinSpread)) - kFragmentSpinSpread / 2);
    Put(self, candestroy, 0);
    Set(self, sprite_index, kFragmentSprites[Int(Call(irandom, self, other, 2))]);
    Set(self, image_xscale, kind.scale);
    Set(self, image_yscale, kind.scale);
    Set(self, alarm, 1.0, 0);
    Set(self, alarm, FirstRun(self, other), 1);
    Set(self, alarm, FirstRun(self, other), 3);
}

void JunkFragment_ViewCheck(CInstance* self, CInstance* other)
{
    Run(res::DestroyOutsideView, self, other);
    Set(self, alarm, kFragmentViewCheckSteps, 0);
}

void JunkFragment_GravityTick(CInstance* self, CInstance* other)
{
    Set(self, image_angle, Real(Get(self, image_angle)) + Num(self, rot));
    const double scale = Real(Get(self, image_xscale));
    if (RealLe(scale, kFragmentLeastScale))
    {
        Call(instance_destroy, self, other);
    }
    else
    {
        Set(self, image_xscale, scale - kFragmentShrink);
        Set(self, image_yscale, Real(Get(self, image_yscale)) - kFragmentShrink);
    }
    GravityPull_AllBodies(self, other, kFragmentPull);
    Set(self, alarm, kFragmentGravityTickSteps, 1);
}

void JunkFragment_Arm(CInstance* self)
{
    Put(self, candestroy, 1);
    Set(self, alarm, kFragmentArmSteps, 3);
}

void JunkFragment_Vanish(CInstance* self, CInstance* other)
{
    Call(instance_destroy, self, other);
}

void JunkFragment_StrikePlanet(CInstance* self, CInstance* other)
{
    if (RealEq(Num(self, candestroy), 1)) Call(instance_destroy, self, other);
}
