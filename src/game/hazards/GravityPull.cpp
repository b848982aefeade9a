#include "game/hazards/GravityPull.h"

#include "game/lander/Numbers.h"

namespace
{
const GameVar mass = InstanceVar("mass");
const GameVar mass1 = InstanceVar("mass1");
const GameVar grav = InstanceVar("grav");
const GameVar counter = InstanceVar("a");
const GameVar pulling = InstanceVar("b");
const GameVar m1 = InstanceVar("m1");
const GameVar m2 = InstanceVar("m2");
const GameVar dist = InstanceVar("dist");
const FunctionNameRecord& instance_number = BuiltIn("instance_number");
const FunctionNameRecord& instance_find = BuiltIn("instance_find");
const FunctionNameRecord& distance_to_point = BuiltIn("distance_to_point");
const FunctionNameRecord& point_distance = BuiltIn("point_distance");
const FunctionNameRecord& point_direction = BuiltIn("point_direction");
const FunctionNameRecord& power = BuiltIn("power");
const FunctionNameRecord& motion_add = BuiltIn("motion_add");
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& idVar = BuiltInVar("id");
constexpr int kNoone = -4;
} // namespace

void GravityPull_Body(CInstance* self, CInstance* other, int body, const PullRule& rule)
{
    const UnitValue bodyX = GetOf(body, xVar);
    const UnitValue bodyY = GetOf(body, yVar);
    const UnitValue x = Get(self, xVar);
    const UnitValue y = Get(self, yVar);
    Var(self, m1) = Var(self, mass);
    Var(self, m2) = GetOf(body, mass1);
    Var(self, dist) =
        Call(power, self, other, Call(point_distance, self, other, x, y, bodyX, bodyY), rule.exponent);
    const double d = Num(self, dist);
    if (!RealGt(d, 0)) return;
    const double kick = rule.factor * Num(self, grav) * (Num(self, m1) * Num(self, m2) / d);
    Call(motion_add, self, other, Call(point_direction, self, other, x, y, bodyX, bodyY), kick);
}

void GravityPull_AllBodies(CInstance* self, CInstance* other, const PullRule& rule)
{
    const int own = Int(Get(self, idVar));
    for (Put(self, counter, 0);
         RealLt(Num(self, counter), Real(Call(instance_number, self, other, res::oGravityBody)));
         Put(self, counter, Num(self, counter) + 1))
    {
        Var(self, pulling) = Call(instance_find, self, other, res::oGravityBody, Var(self, counter));
        const int body = Int(Var(self, pulling));
        if (body == own || body == kNoone) continue;
        const UnitValue reach = Call(distance_to_point, self, other, GetOf(body, xVar), GetOf(body, yVar));
        if (RealLt(Real(reach), rule.reach)) GravityPull_Body(self, other, body, rule);
    }
}
