// The mega asteroid: a rock of a sun's belt on a fixed circular orbit until
// the lander strikes it; from then on a free body under the gravity of every
// body within 2000 pixels. Planets, moons, comets, black holes and (after its
// first 68 steps) suns smash it; smashed in view it bursts into debris.

#include "game/hazards/Debris.h"
#include "game/hazards/GravityPull.h"
#include "game/hazards/SpaceJunk.h"
#include "game/lander/Numbers.h"

namespace
{
const GameVar mass = InstanceVar("mass");
const GameVar rot = InstanceVar("rot");
const GameVar isvisible = InstanceVar("isvisible");
const GameVar burnup = InstanceVar("burnup");
const GameVar untouched = InstanceVar("untouched");
const GameVar canhit = InstanceVar("canhit");
const GameVar candestroy = InstanceVar("candestroy");
const GameVar orbit_angle = InstanceVar("orbit_angle");
const GameVar orbit_radius = InstanceVar("orbit_radius");
const GameVar orbit_speed = InstanceVar("orbit_speed");
const GameVar sun = InstanceVar("sun");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const FunctionNameRecord& distance_to_object = BuiltIn("distance_to_object");
const FunctionNameRecord& point_direction = BuiltIn("point_direction");
const FunctionNameRecord& motion_add = BuiltIn("motion_add");
const FunctionNameRecord& randomBuiltIn = BuiltIn("random");
const FunctionNameRecord& irandom = BuiltIn("irandom");
const FunctionNameRecord& sinBuiltIn = BuiltIn("sin");
const FunctionNameRecord& cosBuiltIn = BuiltIn("cos");
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& speed = BuiltInVar("speed");
const VariableNameRecord& sprite_index = BuiltInVar("sprite_index");
const VariableNameRecord& image_angle = BuiltInVar("image_angle");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& alarm = BuiltInVar("alarm");

constexpr PullRule kFreePull{2000, 2.3, 5};
constexpr double kBurnReach = 256;
constexpr double kTick = 2;
constexpr double kStrikeRecovery = 20;
constexpr double kPi = 3.14159265358979;
constexpr int kSmallDebris = 15;
constexpr int kLargeDebris = 10;

// By irandom(9); the sixth rock comes up twice.
const int kRocks[] = {res::sAsteroid1, res::sAsteroid2, res::sAsteroid3, res::sAsteroid4, res::sAsteroid5,
                      res::sAsteroid6, res::sAsteroid6, res::sAsteroid8, res::sAsteroid9, res::sAsteroid10};

bool Visible(CInstance* self)
{
    return RealEq(Num(self, isvisible), 1);
}

void Orbit(CInstance* self, CInstance* other)
{
    Put(self, orbit_angle, Num(self, orbit_angle) + 2 * Num(self, orbit_speed));
    const double radians = Num(self, orbit_angle) * kPi / 180;
    const int centre = Int(Var(self, sun));
    const double radius = Num(self, orbit_radius);
    Set(self, xVar, Real(GetOf(centre, xVar)) + radius * Real(Call(cosBuiltIn, self, other, radians)));
    Set(self, yVar, Real(GetOf(centre, yVar)) - radius * Real(Call(sinBuiltIn, self, other, radians)));
}

bool NearToBurn(CInstance* self, CInstance* other)
{
    return RealLt(Real(Call(distance_to_object, self, other, res::oPlanetParent)), kBurnReach) ||
           RealLt(Real(Call(distance_to_object, self, other, res::oSun)), kBurnReach);
}

void Smash(CInstance* self, CInstance* other)
{
    Call(instance_destroy, self, other);
}

} // namespace

void qbl_Object_oSpaceJunkHuge_Alarm_1(CInstance* self, CInstance* other)
{
    Set(self, sprite_index, kRocks[Int(Call(irandom, self, other, 9))]);
    Put(self, mass, 5);
    Set(self, image_xscale, 0.2 + Real(Call(randomBuiltIn, self, other, 0.65)));
    Set(self, image_yscale, Get(self, image_xscale));
}

void qbl_Object_oSpaceJunkHuge_Alarm_2(CInstance* self, CInstance*)
{
    Put(self, canhit, 1);
}

void qbl_Object_oSpaceJunkHuge_Alarm_3(CInstance* self, CInstance* other)
{
    if (RealEq(Num(self, untouched), 0))
    {
        if (Visible(self) && NearToBurn(self, other))
        {
            Put(self, burnup, 1);
            SpaceJunk_Smoulder(self, other);
        }
        else
        {
            Put(self, burnup, 0);
        }
    }
    Set(self, alarm, 10 + Real(Call(randomBuiltIn, self, other, 10)), 3);
}

void qbl_Object_oSpaceJunkHuge_Alarm_4(CInstance* self, CInstance* other)
{
    if (!RealEq(Num(self, untouched), 0))
        Orbit(self, other);
    else
        GravityPull_AllBodies(self, other, kFreePull);
    Set(self, alarm, kTick, 4);
}

void qbl_Object_oSpaceJunkHuge_Alarm_5(CInstance* self, CInstance*)
{
    Put(self, candestroy, 1);
}

void qbl_Object_oSpaceJunkHuge_Alarm_6(CInstance* self, CInstance* other)
{
    Run(res::IsVisible, self, other);
    if (Visible(self) && RealEq(Num(self, burnup), 1))
        SpaceJunk_Burn(self, other);
    else
        SpaceJunk_Rest(self);
    if (Visible(self)) Set(self, image_angle, Real(Get(self, image_angle)) + 2 * Num(self, rot));
    Set(self, alarm, kTick, 6);
}

void qbl_Object_oSpaceJunkHuge_Destroy_0(CInstance* self, CInstance* other)
{
    if (!Visible(self)) return;
    Call(instance_create, self, other, Get(self, xVar), Get(self, yVar), res::oDestroy);
    Debris_Scatter(self, other, kSmallDebris, res::oSpaceJunkFrag);
    Debris_Scatter(self, other, kLargeDebris, res::oSpaceJunkFragLarge);
}

void qbl_Object_oSpaceJunkHuge_Collision_15(CInstance* self, CInstance* other)
{
    if (!RealEq(Num(self, canhit), 1)) return;
    const UnitValue heading = Call(point_direction, self, other, Get(other, xVar), Get(other, yVar),
                                   Get(self, xVar), Get(self, yVar));
    Call(motion_add, self, other, heading, 0.75 * Real(Get(other, speed)));
    Set(self, alarm, kStrikeRecovery, 2);
    Put(self, untouched, 0);
    Put(self, canhit, 0);
}

void qbl_Object_oSpaceJunkHuge_Collision_409(CInstance* self, CInstance* other)
{
    WithInstances(self, other, kTargetOther, [&] { Call(instance_destroy, self, other); });
}

void qbl_Object_oSpaceJunkHuge_Collision_233(CInstance* self, CInstance* other)
{
    if (RealEq(Num(self, candestroy), 1)) Smash(self, other);
}

void qbl_Object_oSpaceJunkHuge_Collision_228(CInstance* self, CInstance* other)
{
    Smash(self, other);
}

void qbl_Object_oSpaceJunkHuge_Collision_226(CInstance* self, CInstance* other)
{
    Smash(self, other);
}

void qbl_Object_oSpaceJunkHuge_Collision_220(CInstance* self, CInstance* other)
{
    Smash(self, other);
}

void qbl_Object_oSpaceJunkHuge_Collision_212(CInstance* self, CInstance* other)
{
    Smash(self, other);
}
