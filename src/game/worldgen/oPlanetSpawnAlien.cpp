// A planet of the aliens, with its buildings, ships and rim defences.

#include "game/worldgen/AlienPlanet.h"

namespace
{
const AlienWorld kAlienWorld = {
    -2,
    res::oPlanetAlien,
    res::oAtmoPeriwinkle,
    res::oAlienBuilding,
    res::oAlienBuildingDist,
    {res::sNebulaBlurple1, res::sNebulaBlurple2, res::sNebulaBlurple3, res::sNebulaBlurple4,
     res::sNebulaBlurple5, res::sNebulaBlurple6, res::sNebulaBlurple7},
    res::oAlienSmall,
    res::oAlien,
    res::SpawnBaseSpread,
    res::SpawnBaseGun,
    false,
};
} // namespace

void qbl_Object_oPlanetSpawnAlien_Create_0(CInstance* self, CInstance* other)
{
    BuildAlienPlanet(self, other, kAlienWorld);
}
