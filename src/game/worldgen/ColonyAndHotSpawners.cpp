// Two fixed-recipe planets: the olive colony world where survivors wait,
// and the small hot world of mountains.

#include "game/worldgen/PlanetSpawner.h"

void qbl_Object_oPlanetColony_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanet(self, other, res::oPlanet,
                [](CInstance* s, CInstance* o)
                {
                    Run(res::PlanetInit, s, o, 1.3, 0, 0, 10, 30, 300, 300, 300, 13);
                    Run(res::PlanetArt, s, o, res::oPlanetOlive, res::oAtmoLimeGreen);
                    Run(res::SpawnCluster, s, o, 1, 2, 2, 4, 18, 0.45, 1, 0.2, 1, 6, 1, res::oOliveMountain);
                    Run(res::SpawnScattered, s, o, 1, 4, 0.25, 1, 4, 1, res::oOliveMountain);
                    Run(res::SpawnCluster, s, o, 1, 2, 2, 4, 18, 0.45, 1, 0.2, 1, 6, 1,
                        res::oOliveMountainDist);
                    Run(res::SpawnScattered, s, o, 1, 4, 0.25, 1, 4, 1, res::oOliveMountainDist);
                    Run(res::PlanetMoon, s, o, 422, 4.5, 0.6, res::oMoonDarkBrownDesat);
                    Run(res::SpawnScattered, s, o, 12, 14, 0.3, 0, 4, 1, res::oColony);
                    SpawnNebulae(s, o, kNebulaGreen);
                });
}

void qbl_Object_oPlanetSpawnHot_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanet(self, other, res::oPlanet,
                [](CInstance* s, CInstance* o)
                {
                    Run(res::PlanetInit, s, o, 0.8, 100, 59, 6, 0, 250, 250, 100, 0);
                    Run(res::PlanetArt, s, o, res::oPlanetHot, res::oAtmoOrange);
                    Run(res::PlanetMoon, s, o, 260, 3, 0.4, res::oMoonMagenta);
                    Run(res::SpawnScattered, s, o, 4, 1, 0.5, 1, 6, 1, res::oHotMountain);
                    SpawnNebulae(s, o, kNebulaLavender);
                });
}
