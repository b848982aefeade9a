// A flight's nebula is a parallax layer: it follows a fraction (dist) of the
// lander's offset from the room's centre, so it seems far behind the planets.
// Moving it every second step is enough for something that slow.

#include "game/GameUnit.h"

namespace
{
constexpr int kFollowPeriod = 2; // steps
// The first move comes after 1 or 2 steps.
constexpr double kFirstMoveLeastSteps = 1;
constexpr int kFirstMoveSpreadSteps = 1;
constexpr double kRoomCentre = 0.5; // of the room's size
} // namespace

void qbl_Object_oNebula_Create_0(CInstance* self, CInstance* other)
{
    Set(self, builtin::alarm,
        kFirstMoveLeastSteps + Real(Call(fn::irandom, self, other, kFirstMoveSpreadSteps)), 0);
}

void qbl_Object_oNebula_Alarm_0(CInstance* self, CInstance* other)
{
    if (Real(Call(fn::instance_number, self, other, res::oLander)) > 0)
    {
        const double shiftX =
            Real(Get(self, builtin::room_width)) * kRoomCentre - Real(GetOf(res::oLander, builtin::x));
        const double shiftY =
            Real(Get(self, builtin::room_height)) * kRoomCentre - Real(GetOf(res::oLander, builtin::y));
        Set(self, builtin::x, Real(Var(self, var::xx)) - shiftX * Real(Var(self, var::dist)));
        Set(self, builtin::y, Real(Var(self, var::yy)) - shiftY * Real(Var(self, var::dist)));
    }
    Set(self, builtin::alarm, kFollowPeriod, 0);
}
