// A ring of fifty drifting rocks around a belt planet (self), each sent on a
// counter-clockwise course and given a first pull towards the nearest belt
// planet.

#include "core/WithIterator.h"
#include "game/GameUnit.h"
#include "game/worldgen/RealCompare.h"

namespace
{
constexpr int kRocks = 50;

double Random(CInstance* self, CInstance* other, double n)
{
    return Real(Call(fn::random, self, other, n));
}

// Self is the rock, other the belt planet.
void LaunchRock(CInstance* self, CInstance* other)
{
    Var(self, var::mass) = ScriptValue::Real(8);
    Var(self, var::canhit) = ScriptValue::Real(1);
    Var(self, var::isvisible) = ScriptValue::Real(0);
    Var(self, var::inview) = ScriptValue::Real(0);
    Var(self, var::untouched) = ScriptValue::Real(1);
    Var(self, var::burnup) = ScriptValue::Real(0);
    // The planet's dir is the bearing from planet to rock, so 90 more is the tangent: a rock at
    // bearing 30 sets off towards 120.
    Set(self, builtin::direction, Real(Var(other, var::dir)) + 90);
    // Copied before motion_add bends the course, so the sprite keeps the angle of the tangent.
    Set(self, builtin::image_angle, Get(self, builtin::direction));
    Set(self, builtin::speed, 2.25 + Random(self, other, 0.25));
    Set(self, builtin::alarm, 60, 0);
    Set(self, builtin::alarm, 1, 1);
    Set(self, builtin::alarm, 5 + Random(self, other, 10), 3);
    // irandom includes its upper bound, so the alarm gets 1 to 5 steps; the + 1 keeps it from
    // being 0.
    Set(self, builtin::alarm, Real(Call(fn::irandom, self, other, 4)) + 1, 4);
    Var(self, var::rot) = ScriptValue::Real(Random(self, other, 6) - 3);
    Set(self, builtin::image_speed, 0.25);
    Var(self, var::grav) = ScriptValue::Real(1);

    const UnitValue x = Get(self, builtin::x);
    const UnitValue y = Get(self, builtin::y);
    // Where two belts lie close together this may be another planet than other, and the pull then
    // goes to that one.
    const int nearest = Int(Call(fn::instance_nearest, self, other, x, y, res::oPlanet_AstBelt));
    const UnitValue nearestX = GetOf(nearest, builtin::x);
    const UnitValue nearestY = GetOf(nearest, builtin::y);
    const double m1 = Real(Var(self, var::mass));
    const double m2 = Real(GetOf(nearest, var::mass1));
    const double d = Real(
        Call(fn::power, self, other, Call(fn::point_distance, self, other, x, y, nearestX, nearestY), 2.4));
    // A rock exactly on the planet's centre would divide by zero below; it keeps its tangent
    // course instead.
    if (CompareReals(d, 0) > 0)
    {
        const UnitValue towards = Call(fn::point_direction, self, other, x, y, nearestX, nearestY);
        // With mass 8 and grav 1 the added speed is 20 * mass1 / d, and at 750 pixels d is about
        // 7.9 million. It adds to the direction and speed set above, so those have to come first.
        Call(fn::motion_add, self, other, towards, 2.5 * Real(Var(self, var::grav)) * (m1 * m2 / d));
    }
}

} // namespace

ScriptValue* qbl_Script_AsteroidBelt(CInstance* self, CInstance* other, ScriptValue& result, int,
                                     ScriptValue**)
{
    CInstance* body = self;
    for (int rock = 0; rock < kRocks; ++rock)
    {
        // Kept on the planet and not in a local, because LaunchRock reads it through other. Each
        // rock overwrites the last bearing, so it must be set before the launch.
        Var(body, var::dir) = ScriptValue::Real(Random(self, other, 360));
        const double radius = 750 + Random(self, other, 10);
        const double bearing = Real(Var(body, var::dir));
        const double rockX =
            Real(Get(body, builtin::x)) + Real(Call(fn::lengthdir_x, self, other, radius, bearing));
        const double rockY =
            Real(Get(body, builtin::y)) + Real(Call(fn::lengthdir_y, self, other, radius, bearing));
        const int created = Int(Call(fn::instance_create, self, other, rockX, rockY, res::oSpaceJunkSingle));
        WithInstances(self, other, created, [&] { LaunchRock(self, other); });
    }
    return &result;
}
