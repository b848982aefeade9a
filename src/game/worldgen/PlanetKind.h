#pragma once
// A kind of planet as one row: the body it is built as, the numbers of its
// record, its art, moons, surface features, nebulae and, for a planet the
// aliens hold, its garrison. The rows are content data (planet-kinds.json,
// written as game/GameKinds.h); every typed spawner's Create shares the
// routine PlanetKindSpawner_Create, which finds the spawner's row in
// kPlanetKindSpawners and builds it: record, art, the features placed before
// the moons, the moons, then the rest of the features with the nebulae
// before or after them, and last the garrison. The scripts draw random
// numbers, so that order is part of every flight.

#include <optional>

#include "game/worldgen/AlienPlanet.h"
#include "game/worldgen/PlanetSpawner.h"
#include "game/worldgen/SurfaceFeatureRow.h"

// The body object, with the record and art scripts that go with it; a
// belted planet is a land planet ringed by an asteroid belt.
enum class PlanetBody
{
    Land,
    Water,
    Belted,
};

struct PlanetTint
{
    double red, green, blue;
};

// The record's numbers; resource 0 is no terraforming resource, 1 to 12 the
// biome it carries.
struct PlanetStats
{
    double size;
    double massOffset;
    PlanetTint tint;
    double fuel, hull, oxygen;
    double resource = 0;
};

// The art objects; water only for water bodies.
struct PlanetLook
{
    int surface;
    int atmosphere;
    int water = 0;
};

inline constexpr int kNoMoon = -1;

struct PlanetMoonRow
{
    double orbitDistance = 0;
    double speed = 0;
    double scale = 0;
    int object = kNoMoon;
};

// Whether the nebulae come before the surface features or after them (and
// after the belt).
enum class NebulaeTurn
{
    AfterFeatures,
    BeforeFeatures,
};

inline constexpr int kMostKindFeatures = 6;
inline constexpr int kMostKindNebulae = 2;

struct PlanetKind
{
    PlanetBody body = PlanetBody::Land;
    PlanetStats stats;
    PlanetLook look;
    PlanetMoonRow moon = {};
    PlanetMoonRow secondMoon = {};
    NebulaeTurn nebulaeTurn = NebulaeTurn::AfterFeatures;
    // How many of the features are placed before the moons.
    int featuresBeforeMoons = 0;
    SurfaceFeatures features[kMostKindFeatures] = {};
    const NebulaFamily* nebulae[kMostKindNebulae] = {};
    std::optional<AlienGarrison> garrison = {};
};

// A typed spawner object and the kind of planet it builds.
struct PlanetKindSpawner
{
    int object;
    const PlanetKind* kind;
};
