/*
 * Turns a planet kind's row into a finished planet. The running object selects the row, the row's
 * body type selects the object and scripts, and BuildPlanet calls back into DressAsKind with the
 * new body as self. The dressing steps share the random generator, so their order affects the
 * outcome.
 */
#include "game/worldgen/PlanetKind.h"

#include <span>

#include "game/GameKinds.h"
#include "game/bodies/SurfaceFeature.h"

namespace
{

struct PlanetBodyScripts
{
    int object;
    int record;
    int art;
};

// Indexed by PlanetBody's numeric value: Land 0, Water 1, Belted 2. A new enumerator needs its row
// at the matching position.
constexpr PlanetBodyScripts kPlanetBodyScripts[] = {
    {res::oPlanet, res::PlanetInit, res::PlanetArt},
    {res::oPlanetWater, res::PlanetInitWater, res::PlanetArtWater},
    {res::oPlanet_AstBelt, res::PlanetInit, res::PlanetArt},
};

const PlanetBodyScripts& ScriptsOf(PlanetBody body)
{
    return kPlanetBodyScripts[static_cast<int>(body)];
}

void StoreKindRecord(CInstance* planet, CInstance* spawner, const PlanetKind& kind)
{
    const PlanetStats& s = kind.stats;
    // The order is fixed by the record scripts, which read size as argument 0, tint as 2 to 4,
    // fuel as 5 and resource as 8.
    Run(ScriptsOf(kind.body).record, planet, spawner, s.size, s.massOffset, s.tint.red, s.tint.green,
        s.tint.blue, s.fuel, s.hull, s.oxygen, s.resource);
}

void DrawKindArt(CInstance* planet, CInstance* spawner, const PlanetKind& kind)
{
    const int art = ScriptsOf(kind.body).art;
    if (kind.body == PlanetBody::Water)
        Run(art, planet, spawner, kind.look.surface, kind.look.atmosphere, kind.look.water);
    else
        Run(art, planet, spawner, kind.look.surface, kind.look.atmosphere);
}

void PlaceKindMoon(CInstance* planet, CInstance* spawner, int script, const PlanetMoonRow& moon)
{
    // An unset moon row defaults to kNoMoon, so its script does not run at all.
    if (moon.object == kNoMoon) return;
    Run(script, planet, spawner, moon.orbitDistance, moon.speed, moon.scale, moon.object);
}

void PlaceKindFeatures(CInstance* planet, CInstance* spawner, std::span<const SurfaceFeatures> features)
{
    for (const SurfaceFeatures& row : features)
        PlaceSurfaceFeatures(planet, spawner, row);
}

void SpawnKindNebulae(CInstance* planet, CInstance* spawner, const PlanetKind& kind)
{
    for (const NebulaFamily* family : kind.nebulae)
        if (family != nullptr) SpawnNebulae(planet, spawner, *family);
}

void DressAsKind(CInstance* planet, CInstance* spawner, const PlanetKind& kind)
{
    const std::span<const SurfaceFeatures> features(kind.features);
    // The record goes first because water art copies it from the body into the land blocks.
    StoreKindRecord(planet, spawner, kind);
    DrawKindArt(planet, spawner, kind);
    // With featuresBeforeMoons at 2, rows 0 and 1 go here and rows 2 to 5 follow the moons. The
    // count must stay within 0 to 6, the bounds of the span.
    PlaceKindFeatures(planet, spawner, features.first(kind.featuresBeforeMoons));
    PlaceKindMoon(planet, spawner, res::PlanetMoon, kind.moon);
    PlaceKindMoon(planet, spawner, res::PlanetMoonSecondary, kind.secondMoon);
    if (kind.nebulaeTurn == NebulaeTurn::BeforeFeatures) SpawnKindNebulae(planet, spawner, kind);
    PlaceKindFeatures(planet, spawner, features.subspan(kind.featuresBeforeMoons));
    if (kind.body == PlanetBody::Belted) Run(res::AsteroidBelt, planet, spawner);
    if (kind.nebulaeTurn == NebulaeTurn::AfterFeatures) SpawnKindNebulae(planet, spawner, kind);
    if (kind.garrison) GarrisonAlienPlanet(planet, spawner, *kind.garrison);
}

} // namespace

// Builds the kind's planet at self's place and removes the spawner (self).
void PlanetKindSpawner_Create(CInstance* self, CInstance* other)
{
    const PlanetKindSpawner* row = RowOfRunningObject(kPlanetKindSpawners, "planet kind");
    // Without a matching row nothing is built and the spawner is not removed here.
    if (row == nullptr) return;
    const PlanetKind& kind = *row->kind;
    BuildPlanet(self, other, ScriptsOf(kind.body).object,
                [&kind](CInstance* planet, CInstance* spawner) { DressAsKind(planet, spawner, kind); });
}
