// A turret's or small alien ship's bullet: it flies straight, arms itself
// after 90 steps, shrinks away from its 60th step on, and once armed bursts
// space junk it meets. oBulletSmall runs these events too.

#include "game/lander/Numbers.h"

namespace
{
const GameVar canhit = InstanceVar("canhit");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const FunctionNameRecord& irandom = BuiltIn("irandom");
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& alarm = BuiltInVar("alarm");

constexpr double kShrink = 0.0085;  // scale lost at every shrink
constexpr double kSmallest = 0.1;   // below this scale the bullet is gone
constexpr double kShrinkPeriod = 5; // steps between two shrinks
} // namespace

void qbl_Object_oBullet_Create_0(CInstance* self, CInstance* other)
{
    Put(self, canhit, 0);
    Set(self, alarm, 90.0, 0);
    Set(self, alarm, 60.0 + Int(Call(irandom, self, other, 4)), 1);
}

void qbl_Object_oBullet_Alarm_0(CInstance* self, CInstance*)
{
    Put(self, canhit, 1);
}

void qbl_Object_oBullet_Alarm_1(CInstance* self, CInstance* other)
{
    Set(self, image_xscale, Real(Get(self, image_xscale)) - kShrink);
    Set(self, image_yscale, Real(Get(self, image_yscale)) - kShrink);
    if (RealLt(Real(Get(self, image_xscale)), kSmallest)) Call(instance_destroy, self, other);
    Set(self, alarm, kShrinkPeriod, 1);
}

void qbl_Object_oBullet_Collision_223(CInstance* self, CInstance* other)
{
    if (!RealEq(Num(self, canhit), 1)) return;
    Run(res::Play, self, other, res::bullet_hitting_ship);
    Call(instance_destroy, other, self);
    Call(instance_create, self, other, Get(self, xVar), Get(self, yVar), res::oDestroySmaller);
    Call(instance_destroy, self, other);
}
