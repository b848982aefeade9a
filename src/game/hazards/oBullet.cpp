// A turret's or small alien ship's bullet: it flies straight, arms itself
// after 90 steps, shrinks away from its 60th step on, and once armed bursts
// space junk it meets. oBulletSmall runs these events too.

#include "game/lander/Numbers.h"

namespace
{
constexpr double kShrink = 0.0085;  // scale lost at every shrink
constexpr double kSmallest = 0.1;   // below this scale the bullet is gone
constexpr double kShrinkPeriod = 5; // steps between two shrinks
} // namespace

void qbl_Object_oBullet_Create_0(CInstance* self, CInstance* other)
{
    Put(self, var::canhit, 0);
    Set(self, builtin::alarm, 90.0, 0);
    Set(self, builtin::alarm, 60.0 + Int(Call(fn::irandom, self, other, 4)), 1);
}

void qbl_Object_oBullet_Alarm_0(CInstance* self, CInstance*)
{
    Put(self, var::canhit, 1);
}

void qbl_Object_oBullet_Alarm_1(CInstance* self, CInstance* other)
{
    Set(self, builtin::image_xscale, Real(Get(self, builtin::image_xscale)) - kShrink);
    Set(self, builtin::image_yscale, Real(Get(self, builtin::image_yscale)) - kShrink);
    if (RealLt(Real(Get(self, builtin::image_xscale)), kSmallest)) Call(fn::instance_destroy, self, other);
    Set(self, builtin::alarm, kShrinkPeriod, 1);
}

void qbl_Object_oBullet_Collision_223(CInstance* self, CInstance* other)
{
    if (!RealEq(Num(self, var::canhit), 1)) return;
    Run(res::Play, self, other, res::bullet_hitting_ship);
    Call(fn::instance_destroy, other, self);
    Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y),
         res::oDestroySmaller);
    Call(fn::instance_destroy, self, other);
}
