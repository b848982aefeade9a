// Planets ringed by an asteroid belt: three typed spawners, and two choosers
// that place one of them (equally likely) near or exactly on their spot.

#include <iterator>

#include "game/worldgen/PlanetKind.h"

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

constexpr PlanetKind kAstBelt1Kind = {
    .body = PlanetBody::Belted,
    .stats = {.size = 1.5, .massOffset = 0, .tint = {0, 22, 39}, .fuel = 250, .hull = 250, .oxygen = 250},
    .look = {.surface = res::oPlanetAqua, .atmosphere = res::oAtmoIcyBlue},
    .moon = {.orbitDistance = 487, .speed = 5, .scale = 0.65, .object = res::oMoonLightBlue},
    .features = {Clusters{1, 2, 3, 4, 25, 0.65, 1, 0.125, 1, 4, 1, res::oAquaRock},
                 Scattered{2, 1, 0.25, 1, 4, 1, res::oAquaRock},
                 Scattered{3, 2, 0.2, 1, 4, 1, res::oAquaRockDist}},
    .nebulae = {&kNebulaLavender},
};

constexpr PlanetKind kAstBelt2Kind = {
    .body = PlanetBody::Belted,
    .stats = {.size = 1.5, .massOffset = 0, .tint = {34, 0, 0}, .fuel = 250, .hull = 250, .oxygen = 250},
    .look = {.surface = res::oPlanetViolet, .atmosphere = res::oAtmoLavender},
    .moon = {.orbitDistance = 487, .speed = 5, .scale = 0.65, .object = res::oMoonViolet},
    .secondMoon = {.orbitDistance = 487, .speed = 5, .scale = 0.65, .object = res::oMoonPurple},
    .featuresBeforeMoons = 4,
    .features = {Clusters{1, 2, 2, 3, 22, 0.65, 1, 0.075, 1, 4, 1, res::oVioletRock},
                 Scattered{2, 3, 0.55, 1, 4, 1, res::oVioletRock},
                 Clusters{1, 1, 1, 4, 18, 0.4, 1, 0.075, 1, 4, 1, res::oVioletRockDist},
                 Scattered{2, 4, 0.4, 1, 4, 1, res::oVioletRockDist}},
    .nebulae = {&kNebulaRust},
};

constexpr PlanetKind kAstBelt3Kind = {
    .body = PlanetBody::Belted,
    .stats = {.size = 1.5, .massOffset = 0, .tint = {40, 7, 30}, .fuel = 300, .hull = 300, .oxygen = 300},
    .look = {.surface = res::oPlanetDark, .atmosphere = res::oAtmoTeal},
    .moon = {.orbitDistance = 487, .speed = 5, .scale = 0.65, .object = res::oMoonDark},
    .secondMoon = {.orbitDistance = 487, .speed = 5, .scale = 0.65, .object = res::oMoonDark},
    .features = {Clusters{2, 2, 1, 4, 30, 0.6, 1, 0.2, 1, 6, 1, res::oDark},
                 Scattered{3, 3, 0.5, 1, 2, 1, res::oDark}},
    .nebulae = {&kNebulaRust},
};

} // namespace

void qbl_Object_oPlanetSpawnAstBeltRandom_Create_0(CInstance* self, CInstance* other)
{
    ChooseBeltPlanet(self, other, kNearSquare);
}

void qbl_Object_oPlanetSpawnAstBelt_Create_0(CInstance* self, CInstance* other)
{
    ChooseBeltPlanet(self, other, kOnTheSpot);
}

void qbl_Object_oPlanetSpawnAstBelt1_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanetKind(self, other, kAstBelt1Kind);
}

void qbl_Object_oPlanetSpawnAstBelt2_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanetKind(self, other, kAstBelt2Kind);
}

void qbl_Object_oPlanetSpawnAstBelt3_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanetKind(self, other, kAstBelt3Kind);
}
