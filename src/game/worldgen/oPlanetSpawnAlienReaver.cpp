// A planet of the Reavers: the aliens' planet in their colours and with their
// buildings, ships and defences, and two ships more on flight Z.

#include "game/worldgen/AlienPlanet.h"

namespace
{
const AlienWorld kReaverWorld = {
    -3,
    res::oPlanetAlienReaver,
    res::oAtmoPink,
    res::oAlienBuildingReaver,
    res::oAlienBuildingDistReaver,
    {res::sNebulaPink1, res::sNebulaPink2, res::sNebulaPink3, res::sNebulaPink4, res::sNebulaPink5,
     res::sNebulaPink6, res::sNebulaPink7},
    res::oAlienSmallReaver,
    res::oAlienReaver,
    res::SpawnBaseSpreadReaver,
    res::SpawnBaseGunReaver,
    true,
};
} // namespace

void qbl_Object_oPlanetSpawnAlienReaver_Create_0(CInstance* self, CInstance* other)
{
    BuildAlienPlanet(self, other, kReaverWorld);
}
