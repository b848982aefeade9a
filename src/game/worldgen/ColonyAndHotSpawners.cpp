// Two fixed-recipe planets: the olive colony world where survivors wait,
// and the small hot world of mountains.

#include "game/worldgen/PlanetKind.h"

namespace
{

// The twelve values of a Clusters entry line up with arguments 0 to 11 of PlaceClusters, and the
// seven of a Scattered entry with arguments 0 to 6 of PlaceScattered. The oColony entry thus reads
// as 12 to 26 features at a fixed size of 0.3, because its fourth value, 0, turns size variation
// off. The 4 in featuresBeforeMoons matches the number of mountain entries, which come before it
// in the list.
constexpr PlanetKind kColonyKind = {
    .body = PlanetBody::Land,
    .stats = {.size = 1.3,
              .massOffset = 0,
              .tint = {0, 10, 30},
              .fuel = 300,
              .hull = 300,
              .oxygen = 300,
              .resource = 13},
    .look = {.surface = res::oPlanetOlive, .atmosphere = res::oAtmoLimeGreen},
    .moon = {.orbitDistance = 422, .speed = 4.5, .scale = 0.6, .object = res::oMoonDarkBrownDesat},
    .featuresBeforeMoons = 4,
    .features = {Clusters{1, 2, 2, 4, 18, 0.45, 1, 0.2, 1, 6, 1, res::oOliveMountain},
                 Scattered{1, 4, 0.25, 1, 4, 1, res::oOliveMountain},
                 Clusters{1, 2, 2, 4, 18, 0.45, 1, 0.2, 1, 6, 1, res::oOliveMountainDist},
                 Scattered{1, 4, 0.25, 1, 4, 1, res::oOliveMountainDist},
                 Scattered{12, 14, 0.3, 0, 4, 1, res::oColony}},
    .nebulae = {&kNebulaGreen},
};

constexpr PlanetKind kHotKind = {
    .body = PlanetBody::Land,
    .stats = {.size = 0.8, .massOffset = 100, .tint = {59, 6, 0}, .fuel = 250, .hull = 250, .oxygen = 100},
    .look = {.surface = res::oPlanetHot, .atmosphere = res::oAtmoOrange},
    .moon = {.orbitDistance = 260, .speed = 3, .scale = 0.4, .object = res::oMoonMagenta},
    .features = {Scattered{4, 1, 0.5, 1, 6, 1, res::oHotMountain}},
    .nebulae = {&kNebulaLavender},
};

} // namespace

void qbl_Object_oPlanetColony_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanetKind(self, other, kColonyKind);
}

void qbl_Object_oPlanetSpawnHot_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanetKind(self, other, kHotKind);
}
