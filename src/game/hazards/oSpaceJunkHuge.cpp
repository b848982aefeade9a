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
// The untouched flag decides how the rock moves: while it is set, alarm 4 places the rock on its
// orbit, and once the lander's strike clears it, the same alarm applies gravity instead. Alarm 3
// decides whether a freed rock burns, and alarm 6 checks visibility, draws on that decision and
// spins the rock. Nothing here sets the flag again, so a freed rock never returns to its orbit.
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
    return RealEq(Num(self, var::isvisible), 1);
}

// The position is worked out afresh from the centre, angle and radius, so errors do not build up
// and the rock follows its sun if that moves. The speed counts double because the alarm runs every
// second step. Room y grows downwards, hence the minus: at 90 degrees and radius 100 the rock sits
// 100 pixels above the centre.
void Orbit(CInstance* self, CInstance* other)
{
    Put(self, var::orbit_angle, Num(self, var::orbit_angle) + 2 * Num(self, var::orbit_speed));
    const double radians = Num(self, var::orbit_angle) * kPi / 180;
    const int centre = Int(Var(self, var::sun));
    const double radius = Num(self, var::orbit_radius);
    Set(self, builtin::x,
        Real(GetOf(centre, builtin::x)) + radius * Real(Call(fn::cos, self, other, radians)));
    Set(self, builtin::y,
        Real(GetOf(centre, builtin::y)) - radius * Real(Call(fn::sin, self, other, radians)));
}

bool NearToBurn(CInstance* self, CInstance* other)
{
    return RealLt(Real(Call(fn::distance_to_object, self, other, res::oPlanetParent)), kBurnReach) ||
           RealLt(Real(Call(fn::distance_to_object, self, other, res::oSun)), kBurnReach);
}

} // namespace

// Only destroys the rock; the explosion and debris come from its Destroy event, which
// instance_destroy triggers.
void SpaceJunkHuge_Smash(CInstance* self, CInstance* other)
{
    Call(fn::instance_destroy, self, other);
}

void qbl_Object_oSpaceJunkHuge_Alarm_1(CInstance* self, CInstance* other)
{
    // irandom includes its bound, so 9 matches the ten entries of kRocks; change both together.
    Set(self, builtin::sprite_index, kRocks[Int(Call(fn::irandom, self, other, 9))]);
    Put(self, var::mass, 5);
    Set(self, builtin::image_xscale, 0.2 + Real(Call(fn::random, self, other, 0.65)));
    Set(self, builtin::image_yscale, Get(self, builtin::image_xscale));
}

void qbl_Object_oSpaceJunkHuge_Alarm_2(CInstance* self, CInstance*)
{
    Put(self, var::canhit, 1);
}

void qbl_Object_oSpaceJunkHuge_Alarm_3(CInstance* self, CInstance* other)
{
    // A rock still on its orbit skips the burn test, which leaves burnup as it was.
    if (RealEq(Num(self, var::untouched), 0))
    {
        if (Visible(self) && NearToBurn(self, other))
        {
            Put(self, var::burnup, 1);
            SpaceJunk_Smoulder(self, other);
        }
        else
        {
            Put(self, var::burnup, 0);
        }
    }
    Set(self, builtin::alarm, 10 + Real(Call(fn::random, self, other, 10)), 3);
}

void qbl_Object_oSpaceJunkHuge_Alarm_4(CInstance* self, CInstance* other)
{
    if (!RealEq(Num(self, var::untouched), 0))
        Orbit(self, other);
    else
        GravityPull_AllBodies(self, other, kFreePull);
    Set(self, builtin::alarm, kTick, 4);
}

void qbl_Object_oSpaceJunkHuge_Alarm_5(CInstance* self, CInstance*)
{
    Put(self, var::candestroy, 1);
}

void qbl_Object_oSpaceJunkHuge_Alarm_6(CInstance* self, CInstance* other)
{
    // The visibility check comes first because the burning and the spin below both depend on
    // isvisible.
    Run(res::IsVisible, self, other);
    if (Visible(self) && RealEq(Num(self, var::burnup), 1))
        SpaceJunk_Burn(self, other);
    else
        SpaceJunk_Rest(self);
    if (Visible(self))
        Set(self, builtin::image_angle, Real(Get(self, builtin::image_angle)) + 2 * Num(self, var::rot));
    Set(self, builtin::alarm, kTick, 6);
}

void qbl_Object_oSpaceJunkHuge_Destroy_0(CInstance* self, CInstance* other)
{
    // A rock out of view goes without the cost of an explosion and 25 fragments.
    if (!Visible(self)) return;
    Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y), res::oDestroy);
    Debris_Scatter(self, other, kSmallDebris, res::oSpaceJunkFrag);
    Debris_Scatter(self, other, kLargeDebris, res::oSpaceJunkFragLarge);
}

void qbl_Object_oSpaceJunkHuge_Collision_15(CInstance* self, CInstance* other)
{
    if (!RealEq(Num(self, var::canhit), 1)) return;
    const UnitValue heading = Call(fn::point_direction, self, other, Get(other, builtin::x),
                                   Get(other, builtin::y), Get(self, builtin::x), Get(self, builtin::y));
    // The rock takes three quarters of the lander's speed, directly away from it: a speed of 8
    // adds 6.
    Call(fn::motion_add, self, other, heading, 0.75 * Real(Get(other, builtin::speed)));
    Set(self, builtin::alarm, kStrikeRecovery, 2);
    // From the next tick of alarm 4 the rock falls freely, so the added motion is no longer
    // overwritten by the orbit.
    Put(self, var::untouched, 0);
    Put(self, var::canhit, 0);
}

void qbl_Object_oSpaceJunkHuge_Collision_409(CInstance* self, CInstance* other)
{
    WithInstances(self, other, kTargetOther, [&] { Call(fn::instance_destroy, self, other); });
}

void qbl_Object_oSpaceJunkHuge_Collision_233(CInstance* self, CInstance* other)
{
    // Until alarm 5 sets candestroy, this contact does nothing.
    if (RealEq(Num(self, var::candestroy), 1)) SpaceJunkHuge_Smash(self, other);
}
