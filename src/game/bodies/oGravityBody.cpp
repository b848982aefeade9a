// The gravity switch: a body pulls the lander with its full mass only while the
// lander is within 1024 px per unit of drawn scale of the body's bounding box,
// so the lander feels just the bodies around it. Checked every 11 steps.

#include "core/MathEpsilon.h"
#include "game/GameUnit.h"

namespace
{
const GameVar mass = InstanceVar("mass");
const GameVar mass1 = InstanceVar("mass1");
const FunctionNameRecord& instance_number = BuiltIn("instance_number");
const FunctionNameRecord& distance_to_point = BuiltIn("distance_to_point");
const VariableNameRecord& x = BuiltInVar("x");
const VariableNameRecord& y = BuiltInVar("y");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& alarm = BuiltInVar("alarm");

constexpr double kReachPerScale = 1024;
constexpr int kSwitchPeriod = 11;
} // namespace

void qbl_Object_oGravityBody_Alarm_8(CInstance* self, CInstance* other)
{
    if (Real(Call(instance_number, self, other, res::oLander)) > 0)
    {
        const UnitValue gap =
            Call(distance_to_point, self, other, GetOf(res::oLander, x), GetOf(res::oLander, y));
        const UnitValue reach = UnitValue(Real(Get(self, image_xscale)) * kReachPerScale);
        if (ScriptValue::Compare(gap, reach, g_MathEpsilon) > 0)
            Var(self, mass) = UnitValue(0);
        else
            Var(self, mass) = Var(self, mass1);
    }
    Set(self, alarm, kSwitchPeriod, 8);
}
