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
    Put(self, rot, Real(Call(randomBuiltIn, self, other, 6)) - 3);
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
    Set(self, alarm, 60.0, 0);
}

void JunkFragment_GravityTick(CInstance* self, CInstance* other)
{
    Set(self, image_angle, Real(Get(self, image_angle)) + Num(self, rot));
    const double scale = Real(Get(self, image_xscale));
    if (RealLe(scale, 0.005))
    {
        Call(instance_destroy, self, other);
    }
    else
    {
        Set(self, image_xscale, scale - 0.001);
        Set(self, image_yscale, Real(Get(self, image_yscale)) - 0.001);
    }
    GravityPull_AllBodies(self, other, kFragmentPull);
    Set(self, alarm, 5.0, 1);
}

void JunkFragment_Arm(CInstance* self)
{
    Put(self, candestroy, 1);
    Set(self, alarm, 10.0, 3);
}

void JunkFragment_Vanish(CInstance* self, CInstance* other)
{
    Call(instance_destroy, self, other);
}

void JunkFragment_StrikePlanet(CInstance* self, CInstance* other)
{
    if (RealEq(Num(self, candestroy), 1)) Call(instance_destroy, self, other);
}
