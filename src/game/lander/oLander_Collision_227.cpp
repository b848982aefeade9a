// The lander in a sea of a water world or of Planet X: the water eats the
// hull until the flight is cleared; the first moving step in it splashes.

#include "game/lander/LanderShared.h"

namespace
{
const GameVar hull = InstanceVar("hull");
const GameVar res_completed = InstanceVar("res_completed");
const GameVar watersound = InstanceVar("watersound");
const VariableNameRecord& speed = BuiltInVar("speed");
const VariableNameRecord& alarm = BuiltInVar("alarm");
} // namespace

void qbl_Object_oLander_Collision_227(CInstance* self, CInstance* other)
{
    if (RealEq(NumOf(res::oController, res_completed), 1)) return;
    PutOf(res::oController, hull, NumOf(res::oController, hull) - 0.75);
    if (RealEq(Num(self, watersound), 1) && RealGt(Real(Get(self, speed)), 0))
    {
        Run(res::Play, self, other, res::splash_down);
        Set(self, alarm, 20.0, 6);
        Put(self, watersound, 0);
    }
}
