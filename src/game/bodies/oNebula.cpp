// A flight's nebula is a parallax layer: it follows a fraction (dist) of the
// lander's offset from the room's centre, so it seems far behind the planets.
// Moving it every second step is enough for something that slow.

#include "game/GameUnit.h"

namespace
{
const GameVar xx = InstanceVar("xx");
const GameVar yy = InstanceVar("yy");
const GameVar dist = InstanceVar("dist");
const FunctionNameRecord& instance_number = BuiltIn("instance_number");
const FunctionNameRecord& irandom = BuiltIn("irandom");
const VariableNameRecord& x = BuiltInVar("x");
const VariableNameRecord& y = BuiltInVar("y");
const VariableNameRecord& room_width = BuiltInVar("room_width");
const VariableNameRecord& room_height = BuiltInVar("room_height");
const VariableNameRecord& alarm = BuiltInVar("alarm");

constexpr int kFollowPeriod = 2;
} // namespace

void qbl_Object_oNebula_Create_0(CInstance* self, CInstance* other)
{
    Set(self, alarm, 1 + Real(Call(irandom, self, other, 1)), 0);
}

void qbl_Object_oNebula_Alarm_0(CInstance* self, CInstance* other)
{
    if (Real(Call(instance_number, self, other, res::oLander)) > 0)
    {
        const double shiftX = Real(Get(self, room_width)) * 0.5 - Real(GetOf(res::oLander, x));
        const double shiftY = Real(Get(self, room_height)) * 0.5 - Real(GetOf(res::oLander, y));
        Set(self, x, Real(Var(self, xx)) - shiftX * Real(Var(self, dist)));
        Set(self, y, Real(Var(self, yy)) - shiftY * Real(Var(self, dist)));
    }
    Set(self, alarm, kFollowPeriod, 0);
}
