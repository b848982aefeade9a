// The choosers of ordinary planets: one of thirteen kinds, equally likely,
// placed up to 100 whole pixels off the chooser's spot or exactly on it.

#include <iterator>

#include "game/worldgen/PlanetSpawner.h"

namespace
{
constexpr int kOrdinaryPlanets[] = {
    res::oPlanetSpawnMagenta,     res::oPlanetSpawnBlue,    res::oPlanetSpawnGold,    res::oPlanetSpawnGarnet,
    res::oPlanetSpawnDeepBlue,    res::oPlanetSpawnBrown,   res::oPlanetSpawnSnow,    res::oPlanetSpawnOlive,
    res::oPlanetSpawnForestWater, res::oPlanetSpawnBogBald, res::oPlanetSpawnReddish, res::oPlanetSpawnTeal,
    res::oPlanetSpawnSepia};
constexpr int kLastOrdinaryPlanet = static_cast<int>(std::size(kOrdinaryPlanets)) - 1;

// The side, in pixels, of the square the random chooser places in.
constexpr double kRandomSquare = 200;

int ChooseOrdinaryPlanet(CInstance* self, CInstance* other)
{
    return kOrdinaryPlanets[Int(Call(fn::irandom, self, other, kLastOrdinaryPlanet))];
}

} // namespace

void qbl_Object_oPlanetSpawnRandom_Create_0(CInstance* self, CInstance* other)
{
    Run(res::checkDistance, self, other);
    Var(self, var::randxy) = ScriptValue::Real(kRandomSquare);
    const int planet = ChooseOrdinaryPlanet(self, other);
    PlaceInSquare(self, other, planet, Real(Var(self, var::randxy)), ChooserOffset::Whole);
    LeaveLater(self);
}

void qbl_Object_oPlanetSpawnFixed_Create_0(CInstance* self, CInstance* other)
{
    Run(res::checkDistance, self, other);
    Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y),
         ChooseOrdinaryPlanet(self, other));
    LeaveLater(self);
}
