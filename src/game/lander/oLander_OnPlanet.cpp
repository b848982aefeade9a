// Collision with oPlanet (229): the lander touching an ordinary planet,
// harvesting while it nearly rests, then the contact response.

#include "game/lander/LanderContact.h"
#include "game/lander/LanderHarvest.h"
#include "game/lander/LanderShared.h"

namespace
{
const GameVar planet = InstanceVar("planet");
const VariableNameRecord& idVar = BuiltInVar("id");
const VariableNameRecord& speed = BuiltInVar("speed");
} // namespace

void qbl_Object_oLander_Collision_229(CInstance* self, CInstance* other)
{
    Var(self, planet) = Get(other, idVar);
    if (RealLe(Real(Get(self, speed)), kHarvestSpeed))
    {
        Lander_TakeStocks(self, other, LandingGround::Planet);
        Lander_GatherResource(self, other, LandingGround::Planet);
    }
    Lander_Contact(self, other, other, LandingGround::Planet);
}
