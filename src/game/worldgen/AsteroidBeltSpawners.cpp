// Planets ringed by an asteroid belt: three typed spawners, and two choosers
// that place one of them (equally likely) near or exactly on their spot.

#include "game/worldgen/PlanetSpawner.h"

namespace
{

const GameVar randxy = InstanceVar("randxy");
const FunctionNameRecord& irandom = BuiltIn("irandom");

constexpr int kBeltPlanets[] = {res::oPlanetSpawnAstBelt1, res::oPlanetSpawnAstBelt2,
                                res::oPlanetSpawnAstBelt3};

void ChooseBeltPlanet(CInstance* self, CInstance* other, double side)
{
    Run(res::checkDistance, self, other);
    Var(self, randxy) = ScriptValue::Real(side);
    const int pick = Int(Call(irandom, self, other, 2));
    PlaceInSquare(self, other, kBeltPlanets[pick], Real(Var(self, randxy)), ChooserOffset::Real);
    LeaveLater(self);
}

void BeltPlanet(CInstance* self, CInstance* other, PlanetDressing dressing)
{
    BuildPlanet(self, other, res::oPlanet_AstBelt, dressing);
}

} // namespace

void qbl_Object_oPlanetSpawnAstBeltRandom_Create_0(CInstance* self, CInstance* other)
{
    ChooseBeltPlanet(self, other, 200);
}

void qbl_Object_oPlanetSpawnAstBelt_Create_0(CInstance* self, CInstance* other)
{
    ChooseBeltPlanet(self, other, 0);
}

void qbl_Object_oPlanetSpawnAstBelt1_Create_0(CInstance* self, CInstance* other)
{
    BeltPlanet(self, other,
               [](CInstance* s, CInstance* o)
               {
                   Run(res::PlanetInit, s, o, 1.5, 0, 0, 22, 39, 250, 250, 250, 0);
                   Run(res::PlanetArt, s, o, res::oPlanetAqua, res::oAtmoIcyBlue);
                   Run(res::PlanetMoon, s, o, 487, 5, 0.65, res::oMoonLightBlue);
                   Run(res::SpawnCluster, s, o, 1, 2, 3, 4, 25, 0.65, 1, 0.125, 1, 4, 1, res::oAquaRock);
                   Run(res::SpawnScattered, s, o, 2, 1, 0.25, 1, 4, 1, res::oAquaRock);
                   Run(res::SpawnScattered, s, o, 3, 2, 0.2, 1, 4, 1, res::oAquaRockDist);
                   Run(res::AsteroidBelt, s, o);
                   SpawnNebulae(s, o, kNebulaLavender);
               });
}

void qbl_Object_oPlanetSpawnAstBelt2_Create_0(CInstance* self, CInstance* other)
{
    BeltPlanet(self, other,
               [](CInstance* s, CInstance* o)
               {
                   Run(res::PlanetInit, s, o, 1.5, 0, 34, 0, 0, 250, 250, 250, 0);
                   Run(res::PlanetArt, s, o, res::oPlanetViolet, res::oAtmoLavender);
                   Run(res::SpawnCluster, s, o, 1, 2, 2, 3, 22, 0.65, 1, 0.075, 1, 4, 1, res::oVioletRock);
                   Run(res::SpawnScattered, s, o, 2, 3, 0.55, 1, 4, 1, res::oVioletRock);
                   Run(res::SpawnCluster, s, o, 1, 1, 1, 4, 18, 0.4, 1, 0.075, 1, 4, 1, res::oVioletRockDist);
                   Run(res::SpawnScattered, s, o, 2, 4, 0.4, 1, 4, 1, res::oVioletRockDist);
                   Run(res::PlanetMoon, s, o, 487, 5, 0.65, res::oMoonViolet);
                   Run(res::PlanetMoonSecondary, s, o, 487, 5, 0.65, res::oMoonPurple);
                   Run(res::AsteroidBelt, s, o);
                   SpawnNebulae(s, o, kNebulaRust);
               });
}

void qbl_Object_oPlanetSpawnAstBelt3_Create_0(CInstance* self, CInstance* other)
{
    BeltPlanet(self, other,
               [](CInstance* s, CInstance* o)
               {
                   Run(res::PlanetInit, s, o, 1.5, 0, 40, 7, 30, 300, 300, 300, 0);
                   Run(res::PlanetArt, s, o, res::oPlanetDark, res::oAtmoTeal);
                   Run(res::PlanetMoon, s, o, 487, 5, 0.65, res::oMoonDark);
                   Run(res::PlanetMoonSecondary, s, o, 487, 5, 0.65, res::oMoonDark);
                   Run(res::SpawnCluster, s, o, 2, 2, 1, 4, 30, 0.6, 1, 0.2, 1, 6, 1, res::oDark);
                   Run(res::SpawnScattered, s, o, 3, 3, 0.5, 1, 2, 1, res::oDark);
                   Run(res::AsteroidBelt, s, o);
                   SpawnNebulae(s, o, kNebulaRust);
               });
}
