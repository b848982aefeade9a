// The gravity switch: a body pulls the lander with its full mass only while the
// lander is within 1024 px per unit of drawn scale of the body's bounding box,
// so the lander feels just the bodies around it. Checked every 11 steps.

#include "core/MathEpsilon.h"
#include "game/GameUnit.h"

namespace
{
constexpr double kReachPerScale = 1024;
constexpr int kSwitchPeriod = 11;
} // namespace

void qbl_Object_oGravityBody_Alarm_8(CInstance* self, CInstance* other)
{
    if (Real(Call(fn::instance_number, self, other, res::oLander)) > 0)
    {
        const UnitValue gap = Call(fn::distance_to_point, self, other, GetOf(res::oLander, builtin::x),
                                   GetOf(res::oLander, builtin::y));
        const UnitValue reach = UnitValue(Real(Get(self, builtin::image_xscale)) * kReachPerScale);
        if (ScriptValue::Compare(gap, reach, g_MathEpsilon) > 0)
            Var(self, var::mass) = UnitValue(0);
        else
            Var(self, var::mass) = Var(self, var::mass1);
    }
    Set(self, builtin::alarm, kSwitchPeriod, 8);
}
