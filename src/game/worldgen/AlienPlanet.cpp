#include "game/worldgen/AlienPlanet.h"

#include "core/WithIterator.h"
#include "game/worldgen/RealCompare.h"

namespace
{
constexpr double kFlightZ = 5;
constexpr double kBaseAngles[] = {45, 225, 315, 135}; // two arc turret bases, then two gun bases

bool Draw(CInstance* self, CInstance* other, int n)
{
    return Int(Call(fn::irandom, self, other, n)) > 0;
}

void DressPlanet(CInstance* self, CInstance* other, const AlienWorld& world)
{
    Run(res::PlanetInit, self, other, 1.5, 0, 0, 6, 35, 500, 500, 500, world.resource);
    Run(res::PlanetArt, self, other, world.planetArt, world.atmosphere);
    Run(res::SpawnCluster, self, other, 3, 2, 3, 3, 16, 0.6, 1, 0.35, 0, 4, 1, world.nearBuilding);
    Run(res::SpawnScattered, self, other, 4, 7, 0.3, 0, 2, 1, world.nearBuilding);
    Run(res::SpawnCluster, self, other, 2, 2, 3, 2, 16, 0.6, 1, 0.35, 0, 4, 1, world.farBuilding);
    Run(res::SpawnScattered, self, other, 3, 4, 0.3, 0, 2, 1, world.farBuilding);
    const auto& n = world.nebulae;
    Run(res::NebulaSpawn, self, other, n[0], n[1], n[2], n[3], n[4], n[5], n[6]);
}

void GatherShips(CInstance* self, CInstance* other, const AlienWorld& world)
{
    // The first ship always comes, small or large on an even chance.
    Run(res::SpawnEnemy, self, other, 300, 400, Draw(self, other, 1) ? world.smallShip : world.ship);
    if (Draw(self, other, 1)) Run(res::SpawnEnemy, self, other, 250, 350, world.smallShip);
    if (Draw(self, other, 1)) Run(res::SpawnEnemy, self, other, 250, 350, world.ship);
}

void ManRim(CInstance* self, CInstance* other, const AlienWorld& world)
{
    for (size_t k = 0; k < std::size(kBaseAngles); ++k)
        if (Draw(self, other, 1))
            Run(k < 2 ? world.spreadBaseScript : world.gunBaseScript, self, other, kBaseAngles[k]);
}

// Two chances in three each, on their own draws.
void GatherFlightZShips(CInstance* self, CInstance* other, const AlienWorld& world)
{
    if (CompareReals(Real(Global(global::game)), kFlightZ) != 0) return;
    if (Draw(self, other, 2)) Run(res::SpawnEnemy, self, other, 250, 350, world.smallShip);
    if (Draw(self, other, 2)) Run(res::SpawnEnemy, self, other, 250, 350, world.ship);
}
} // namespace

void BuildAlienPlanet(CInstance* self, CInstance* other, const AlienWorld& world)
{
    const UnitValue planet =
        Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y), res::oPlanet);
    WithInstances(self, other, Int(planet),
                  [&]
                  {
                      DressPlanet(self, other, world);
                      GatherShips(self, other, world);
                      ManRim(self, other, world);
                      if (world.moreShipsInFlightZ) GatherFlightZShips(self, other, world);
                  });
    Call(fn::instance_destroy, self, other);
}
