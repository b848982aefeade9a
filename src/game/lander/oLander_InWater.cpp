// Collision with oWater (227): the lander in a sea of a water world or of
// Planet X. The water eats the hull until the flight is cleared; the first
// moving step in it splashes.

#include "game/lander/LanderShared.h"

namespace
{
const GameVar hull = InstanceVar("hull");
const GameVar res_completed = InstanceVar("res_completed");
const GameVar watersound = InstanceVar("watersound");
const VariableNameRecord& speed = BuiltInVar("speed");
const VariableNameRecord& alarm = BuiltInVar("alarm");

// Hull the sea eats each step, and steps until the next splash may sound.
constexpr double kSeaDamage = 0.75;
constexpr double kSplashRearmSteps = 20;
} // namespace

void qbl_Object_oLander_Collision_227(CInstance* self, CInstance* other)
{
    if (RealEq(NumOf(res::oController, res_completed), 1)) return;
    PutOf(res::oController, hull, NumOf(res::oController, hull) - kSeaDamage);
    if (RealEq(Num(self, watersound), 1) && RealGt(Real(Get(self, speed)), 0))
    {
        Run(res::Play, self, other, res::splash_down);
        Set(self, alarm, kSplashRearmSteps, 6);
        Put(self, watersound, 0);
    }
}
