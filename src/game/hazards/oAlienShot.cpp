// The big alien ships' homing missile: straight at first, then turning
// towards the lander and speeding up, armed against alien ships after 120
// steps, and exploding into a fireball and a blast mask however it ends.

#include "game/hazards/Heading.h"
#include "game/lander/Numbers.h"

namespace
{
constexpr double kTopSpeed = 4;   // the missile accelerates while below it
constexpr double kThrust = 0.1;   // speed gained per step
constexpr double kPuffSpread = 6; // exhaust puffs appear within this square
constexpr double kPuffPeriod = 3;
constexpr double kMissileScale = 0.15;
// Steps from launch until the missile starts homing, until it can hit, and
// until it burns out.
constexpr double kHomingDelay = 50.0;
constexpr double kArmingDelay = 120.0;
constexpr double kBurnOutSteps = 480.0;

// An exhaust puff at a random point of a small square about the missile
// (the vertical offset drawn first).
void Puff(CInstance* self, CInstance* other, int kind)
{
    const double y =
        Real(Get(self, builtin::y)) - kPuffSpread / 2 + Real(Call(fn::random, self, other, kPuffSpread));
    const double x =
        Real(Get(self, builtin::x)) - kPuffSpread / 2 + Real(Call(fn::random, self, other, kPuffSpread));
    Call(fn::instance_create, self, other, x, y, kind);
}

void Home(CInstance* self, CInstance* other)
{
    Var(self, var::target_dir) =
        Call(fn::point_direction, self, other, Get(self, builtin::x), Get(self, builtin::y),
             GetOf(res::oLander, builtin::x), GetOf(res::oLander, builtin::y));
    const double target = Num(self, var::target_dir);
    Put(self, var::diff, Heading_Error(Real(Get(self, builtin::direction)), target));
    Heading_Turn(self, other, target, Num(self, var::diff), Num(self, var::rot_speed));
}

// A strike shakes the screen a little, unless it already shakes as much.
void RaiseShake()
{
    const double now = NumOf(res::oController, var::shake);
    if (RealLt(now, 1)) PutOf(res::oController, var::shake, now + 1);
}

} // namespace

void AlienShot_Strike(CInstance* self, CInstance* other)
{
    RaiseShake();
    Call(fn::instance_destroy, self, other);
}

void qbl_Object_oAlienShot_Create_0(CInstance* self, CInstance*)
{
    Put(self, var::canhit, 0);
    Put(self, var::rot_speed, 0);
    Set(self, builtin::image_xscale, kMissileScale);
    Set(self, builtin::image_yscale, kMissileScale);
    Set(self, builtin::alarm, kHomingDelay, 0);
    Set(self, builtin::alarm, 2.0, 1);
    Set(self, builtin::alarm, kArmingDelay, 2);
    Set(self, builtin::alarm, kBurnOutSteps, 3);
}

void qbl_Object_oAlienShot_Alarm_0(CInstance* self, CInstance*)
{
    Put(self, var::rot_speed, 1);
}

void qbl_Object_oAlienShot_Alarm_1(CInstance* self, CInstance* other)
{
    Puff(self, other, res::oExhaustBlue);
    Puff(self, other, res::oExhaustWhite);
    Set(self, builtin::alarm, kPuffPeriod, 1);
}

void qbl_Object_oAlienShot_Alarm_2(CInstance* self, CInstance*)
{
    Put(self, var::canhit, 1);
}

void qbl_Object_oAlienShot_Step_0(CInstance* self, CInstance* other)
{
    if (RealGt(Real(Call(fn::instance_number, self, other, res::oLander)), 0)) Home(self, other);
    Set(self, builtin::image_angle, Get(self, builtin::direction));
    if (RealGt(Num(self, var::rot_speed), 0) && RealLt(Real(Get(self, builtin::speed)), kTopSpeed))
        Set(self, builtin::speed, Real(Get(self, builtin::speed)) + kThrust);
    Run(res::DestroyOutsideView, self, other);
}

void qbl_Object_oAlienShot_Destroy_0(CInstance* self, CInstance* other)
{
    Run(res::Play, self, other, res::rocket_explodes);
    Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y),
         res::oMissileNucleus);
    Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y),
         res::oMissileNucleusMask);
}

void qbl_Object_oAlienShot_Collision_411(CInstance* self, CInstance* other)
{
    if (RealEq(Num(self, var::canhit), 1)) Call(fn::instance_destroy, self, other);
}

void qbl_Object_oAlienShot_Collision_223(CInstance* self, CInstance* other)
{
    RaiseShake();
    Run(res::Play, self, other, res::bullet_hitting_ship);
    Call(fn::instance_destroy, other, self);
    Call(fn::instance_destroy, self, other);
}
