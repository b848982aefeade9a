// A ring of fifty drifting rocks around a belt planet (self), each sent on a
// counter-clockwise course and given a first pull towards the nearest belt
// planet.

#include "core/WithIterator.h"
#include "game/GameUnit.h"
#include "game/worldgen/RealCompare.h"

namespace
{

const GameVar dir = InstanceVar("dir");
const GameVar mass = InstanceVar("mass");
const GameVar mass1 = InstanceVar("mass1");
const GameVar canhit = InstanceVar("canhit");
const GameVar isvisible = InstanceVar("isvisible");
const GameVar inview = InstanceVar("inview");
const GameVar untouched = InstanceVar("untouched");
const GameVar burnup = InstanceVar("burnup");
const GameVar rot = InstanceVar("rot");
const GameVar grav = InstanceVar("grav");

const FunctionNameRecord& random_real = BuiltIn("random");
const FunctionNameRecord& irandom = BuiltIn("irandom");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& instance_nearest = BuiltIn("instance_nearest");
const FunctionNameRecord& lengthdir_x = BuiltIn("lengthdir_x");
const FunctionNameRecord& lengthdir_y = BuiltIn("lengthdir_y");
const FunctionNameRecord& point_distance = BuiltIn("point_distance");
const FunctionNameRecord& point_direction = BuiltIn("point_direction");
const FunctionNameRecord& power = BuiltIn("power");
const FunctionNameRecord& motion_add = BuiltIn("motion_add");

const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& direction = BuiltInVar("direction");
const VariableNameRecord& speed = BuiltInVar("speed");
const VariableNameRecord& image_angle = BuiltInVar("image_angle");
const VariableNameRecord& image_speed = BuiltInVar("image_speed");
const VariableNameRecord& alarm = BuiltInVar("alarm");

constexpr int kRocks = 50;

double Random(CInstance* self, CInstance* other, double n)
{
    return Real(Call(random_real, self, other, n));
}

// Self is the rock, other the belt planet.
void LaunchRock(CInstance* self, CInstance* other)
{
    Var(self, mass) = ScriptValue::Real(8);
    Var(self, canhit) = ScriptValue::Real(1);
    Var(self, isvisible) = ScriptValue::Real(0);
    Var(self, inview) = ScriptValue::Real(0);
    Var(self, untouched) = ScriptValue::Real(1);
    Var(self, burnup) = ScriptValue::Real(0);
    Set(self, direction, Real(Var(other, dir)) + 90);
    Set(self, image_angle, Get(self, direction));
    Set(self, speed, 2.25 + Random(self, other, 0.25));
    Set(self, alarm, 60, 0);
    Set(self, alarm, 1, 1);
    Set(self, alarm, 5 + Random(self, other, 10), 3);
    Set(self, alarm, Real(Call(irandom, self, other, 4)) + 1, 4);
    Var(self, rot) = ScriptValue::Real(Random(self, other, 6) - 3);
    Set(self, image_speed, 0.25);
    Var(self, grav) = ScriptValue::Real(1);

    const UnitValue x = Get(self, xVar);
    const UnitValue y = Get(self, yVar);
    const int nearest = Int(Call(instance_nearest, self, other, x, y, res::oPlanet_AstBelt));
    const UnitValue nearestX = GetOf(nearest, xVar);
    const UnitValue nearestY = GetOf(nearest, yVar);
    const double m1 = Real(Var(self, mass));
    const double m2 = Real(GetOf(nearest, mass1));
    const double d =
        Real(Call(power, self, other, Call(point_distance, self, other, x, y, nearestX, nearestY), 2.4));
    if (CompareReals(d, 0) > 0)
    {
        const UnitValue towards = Call(point_direction, self, other, x, y, nearestX, nearestY);
        Call(motion_add, self, other, towards, 2.5 * Real(Var(self, grav)) * (m1 * m2 / d));
    }
}

} // namespace

ScriptValue* qbl_Script_AsteroidBelt(CInstance* self, CInstance* other, ScriptValue& result, int,
                                     ScriptValue**)
{
    CInstance* body = self;
    for (int rock = 0; rock < kRocks; ++rock)
    {
        Var(body, dir) = ScriptValue::Real(Random(self, other, 360));
        const double radius = 750 + Random(self, other, 10);
        const double bearing = Real(Var(body, dir));
        const double rockX = Real(Get(body, xVar)) + Real(Call(lengthdir_x, self, other, radius, bearing));
        const double rockY = Real(Get(body, yVar)) + Real(Call(lengthdir_y, self, other, radius, bearing));
        const int created = Int(Call(instance_create, self, other, rockX, rockY, res::oSpaceJunkSingle));
        WithInstances(self, other, created, [&] { LaunchRock(self, other); });
    }
    return &result;
}
