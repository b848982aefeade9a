// Collision with oWater (227): the lander in a sea of a water world or of
// Planet X. The water eats the hull until the flight is cleared; the first
// moving step in it splashes.

#include "game/lander/LanderShared.h"

namespace
{
// Hull the sea eats each step, and steps until the next splash may sound.
constexpr double kSeaDamage = 0.75;
constexpr double kSplashRearmSteps = 20;
} // namespace

void qbl_Object_oLander_Collision_227(CInstance* self, CInstance* other)
{
    if (RealEq(NumOf(res::oController, var::res_completed), 1)) return;
    PutOf(res::oController, var::hull, NumOf(res::oController, var::hull) - kSeaDamage);
    if (RealEq(Num(self, var::watersound), 1) && RealGt(Real(Get(self, builtin::speed)), 0))
    {
        Run(res::Play, self, other, res::splash_down);
        Set(self, builtin::alarm, kSplashRearmSteps, 6);
        Put(self, var::watersound, 0);
    }
}
