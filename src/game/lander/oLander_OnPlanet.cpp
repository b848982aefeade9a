// Collision with oPlanet (229): the lander touching an ordinary planet,
// harvesting while it nearly rests, then the contact response.

#include "game/lander/LanderContact.h"
#include "game/lander/LanderHarvest.h"
#include "game/lander/LanderShared.h"

void qbl_Object_oLander_Collision_229(CInstance* self, CInstance* other)
{
    Var(self, var::planet) = Get(other, builtin::id);
    if (RealLe(Real(Get(self, builtin::speed)), kHarvestSpeed))
    {
        Lander_TakeStocks(self, other, LandingGround::Planet);
        Lander_GatherResource(self, other, LandingGround::Planet);
    }
    Lander_Contact(self, other, other, LandingGround::Planet);
}
