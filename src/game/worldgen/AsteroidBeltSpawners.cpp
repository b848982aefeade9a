// The two choosers of planets ringed by an asteroid belt: each places one of
// the three belted kinds (equally likely) near or exactly on its spot.

#include <iterator>

#include "game/worldgen/PlanetSpawner.h"

namespace
{
constexpr int kBeltPlanets[] = {res::oPlanetSpawnAstBelt1, res::oPlanetSpawnAstBelt2,
                                res::oPlanetSpawnAstBelt3};
constexpr int kLastBeltPlanet = static_cast<int>(std::size(kBeltPlanets)) - 1;

// The side, in pixels, of the square a chooser places in: near its spot, or
// exactly on it.
constexpr double kNearSquare = 200;
constexpr double kOnTheSpot = 0;

void ChooseBeltPlanet(CInstance* self, CInstance* other, double side)
{
    Run(res::checkDistance, self, other);
    Var(self, var::randxy) = ScriptValue::Real(side);
    const int pick = Int(Call(fn::irandom, self, other, kLastBeltPlanet));
    PlaceInSquare(self, other, kBeltPlanets[pick], Real(Var(self, var::randxy)), ChooserOffset::Real);
    LeaveLater(self);
}

} // namespace

void qbl_Object_oPlanetSpawnAstBeltRandom_Create_0(CInstance* self, CInstance* other)
{
    ChooseBeltPlanet(self, other, kNearSquare);
}

void qbl_Object_oPlanetSpawnAstBelt_Create_0(CInstance* self, CInstance* other)
{
    ChooseBeltPlanet(self, other, kOnTheSpot);
}
