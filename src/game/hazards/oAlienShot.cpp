// The big alien ships' homing missile: straight at first, then turning
// towards the lander and speeding up, armed against alien ships after 120
// steps, and exploding into a fireball and a blast mask however it ends.

#include "game/hazards/Heading.h"
#include "game/lander/Numbers.h"

namespace
{
const GameVar canhit = InstanceVar("canhit");
const GameVar rot_speed = InstanceVar("rot_speed");
const GameVar target_dir = InstanceVar("target_dir");
const GameVar diff = InstanceVar("diff");
const GameVar shake = InstanceVar("shake");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const FunctionNameRecord& instance_number = BuiltIn("instance_number");
const FunctionNameRecord& point_direction = BuiltIn("point_direction");
const FunctionNameRecord& randomBuiltIn = BuiltIn("random");
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& direction = BuiltInVar("direction");
const VariableNameRecord& speed = BuiltInVar("speed");
const VariableNameRecord& image_angle = BuiltInVar("image_angle");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& alarm = BuiltInVar("alarm");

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
        Real(Get(self, yVar)) - kPuffSpread / 2 + Real(Call(randomBuiltIn, self, other, kPuffSpread));
    const double x =
        Real(Get(self, xVar)) - kPuffSpread / 2 + Real(Call(randomBuiltIn, self, other, kPuffSpread));
    Call(instance_create, self, other, x, y, kind);
}

void Home(CInstance* self, CInstance* other)
{
    Var(self, target_dir) = Call(point_direction, self, other, Get(self, xVar), Get(self, yVar),
                                 GetOf(res::oLander, xVar), GetOf(res::oLander, yVar));
    const double target = Num(self, target_dir);
    Put(self, diff, Heading_Error(Real(Get(self, direction)), target));
    Heading_Turn(self, other, target, Num(self, diff), Num(self, rot_speed));
}

// A strike shakes the screen a little, unless it already shakes as much.
void RaiseShake()
{
    const double now = NumOf(res::oController, shake);
    if (RealLt(now, 1)) PutOf(res::oController, shake, now + 1);
}

void Strike(CInstance* self, CInstance* other)
{
    RaiseShake();
    Call(instance_destroy, self, other);
}
} // namespace

void qbl_Object_oAlienShot_Create_0(CInstance* self, CInstance*)
{
    Put(self, canhit, 0);
    Put(self, rot_speed, 0);
    Set(self, image_xscale, kMissileScale);
    Set(self, image_yscale, kMissileScale);
    Set(self, alarm, kHomingDelay, 0);
    Set(self, alarm, 2.0, 1);
    Set(self, alarm, kArmingDelay, 2);
    Set(self, alarm, kBurnOutSteps, 3);
}

void qbl_Object_oAlienShot_Alarm_0(CInstance* self, CInstance*)
{
    Put(self, rot_speed, 1);
}

void qbl_Object_oAlienShot_Alarm_1(CInstance* self, CInstance* other)
{
    Puff(self, other, res::oExhaustBlue);
    Puff(self, other, res::oExhaustWhite);
    Set(self, alarm, kPuffPeriod, 1);
}

void qbl_Object_oAlienShot_Alarm_2(CInstance* self, CInstance*)
{
    Put(self, canhit, 1);
}

void qbl_Object_oAlienShot_Alarm_3(CInstance* self, CInstance* other)
{
    Call(instance_destroy, self, other);
}

void qbl_Object_oAlienShot_Step_0(CInstance* self, CInstance* other)
{
    if (RealGt(Real(Call(instance_number, self, other, res::oLander)), 0)) Home(self, other);
    Set(self, image_angle, Get(self, direction));
    if (RealGt(Num(self, rot_speed), 0) && RealLt(Real(Get(self, speed)), kTopSpeed))
        Set(self, speed, Real(Get(self, speed)) + kThrust);
    Run(res::DestroyOutsideView, self, other);
}

void qbl_Object_oAlienShot_Other_0(CInstance* self, CInstance* other)
{
    Call(instance_destroy, self, other);
}

void qbl_Object_oAlienShot_Destroy_0(CInstance* self, CInstance* other)
{
    Run(res::Play, self, other, res::rocket_explodes);
    Call(instance_create, self, other, Get(self, xVar), Get(self, yVar), res::oMissileNucleus);
    Call(instance_create, self, other, Get(self, xVar), Get(self, yVar), res::oMissileNucleusMask);
}

void qbl_Object_oAlienShot_Collision_411(CInstance* self, CInstance* other)
{
    if (RealEq(Num(self, canhit), 1)) Call(instance_destroy, self, other);
}

void qbl_Object_oAlienShot_Collision_223(CInstance* self, CInstance* other)
{
    RaiseShake();
    Run(res::Play, self, other, res::bullet_hitting_ship);
    Call(instance_destroy, other, self);
    Call(instance_destroy, self, other);
}

// Planets, planet surfaces, moons, huge junk, comets and the lander.
void qbl_Object_oAlienShot_Collision_229(CInstance* self, CInstance* other)
{
    Strike(self, other);
}

void qbl_Object_oAlienShot_Collision_232(CInstance* self, CInstance* other)
{
    Strike(self, other);
}

void qbl_Object_oAlienShot_Collision_226(CInstance* self, CInstance* other)
{
    Strike(self, other);
}

void qbl_Object_oAlienShot_Collision_225(CInstance* self, CInstance* other)
{
    Strike(self, other);
}

void qbl_Object_oAlienShot_Collision_220(CInstance* self, CInstance* other)
{
    Strike(self, other);
}

void qbl_Object_oAlienShot_Collision_15(CInstance* self, CInstance* other)
{
    Strike(self, other);
}
