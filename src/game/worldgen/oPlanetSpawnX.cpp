// Planet X, the goal of every flight: a large slow-turning water world with
// one moon and the same landscape of features on every flight, most of them
// hidden until the flight's ecosystems have been gathered.

#include "game/worldgen/PlanetSpawner.h"
#include "game/worldgen/SurfaceFeatureRow.h"

namespace
{
// Planet X's record, in the record script's order: size, mass offset, tint,
// the fuel, hull and oxygen it holds, and its resource (none a biome gives).
constexpr struct
{
    // Nine whole numbers that DressPlanetX hands to PlanetInitX one by one in this order. The
    // three tint parts, and then fuel, hull and oxygen, all have the same type, so the compiler
    // would not notice two of them swapped in the call. They must stay signed: the mass offset and
    // the resource are both negative here.
    int size, massOffset, tintRed, tintGreen, tintBlue, fuel, hull, oxygen, resource;
} kPlanetXRecord = {.size = 3,
                    .massOffset = -25000,
                    .tintRed = 0,
                    .tintGreen = 22,
                    .tintBlue = 22,
                    .fuel = 5000,
                    .hull = 5000,
                    .oxygen = 5000,
                    .resource = -1};
// How fast it turns, degrees per step.
constexpr double kPlanetXTurn = 0.05;
// Its moon: orbit (px), speed and scale.
constexpr struct
{
    int orbitDistance;
    // Speed is a double here, unlike the start planet's moon with its whole speed of 5: a braced
    // initialiser will not narrow 7.5 to an int.
    double speed, scale;
} kPlanetXMoon = {.orbitDistance = 900, .speed = 7.5, .scale = 0.65};

// The feature clusters, each fanned out from its own bearing
// (SpawnClusterFixed).
struct FixedClusters
{
    // Held by value, so both rows that use kBogSticks carry their own copy of it, and an edit to
    // that constant changes the clusters at 160 and at 110 alike. The object to spawn is part of
    // this member.
    Clusters cluster;
    // Kept apart from the cluster because SpawnClusterFixed takes it last, after the object.
    double bearingDegrees;
};

// The bog's sticks stand in two clusters alike but for their bearings.
constexpr Clusters kBogSticks{.count = 1,
                              .extraCount = 0,
                              .perCluster = 3,
                              .extraPerCluster = 0,
                              .fanStepDegrees = 4,
                              .size = 0.35,
                              .graded = 1,
                              .shrink = 0.02,
                              .randomSize = 1,
                              .sizeSpread = 4,
                              .growth = 0,
                              .object = res::oFeatureXBogStick};

// Each row asks for one cluster, and with both extras at 0 nothing is added to its perCluster
// members. Growth is 1 for the native trees and the mountains and 0 for all the others. Rows may
// share a bearing: native trees and mountains both use 45, and mountains and bushes both use 230.
// A row can be added or dropped without touching the loop that reads the table.
constexpr FixedClusters kClusters[] = {
    {.cluster = {.count = 1,
                 .extraCount = 0,
                 .perCluster = 4,
                 .extraPerCluster = 0,
                 .fanStepDegrees = 8,
                 .size = 0.5,
                 .graded = 1,
                 .shrink = 0.1,
                 .randomSize = 1,
                 .sizeSpread = 4,
                 .growth = 1,
                 .object = res::oFeatureXNativeTree},
     .bearingDegrees = 45},
    {.cluster = {.count = 1,
                 .extraCount = 0,
                 .perCluster = 3,
                 .extraPerCluster = 0,
                 .fanStepDegrees = 8,
                 .size = 0.5,
                 .graded = 1,
                 .shrink = 0.1,
                 .randomSize = 1,
                 .sizeSpread = 4,
                 .growth = 1,
                 .object = res::oFeatureXNativeTree},
     .bearingDegrees = 215},
    {.cluster = {.count = 1,
                 .extraCount = 0,
                 .perCluster = 12,
                 .extraPerCluster = 0,
                 .fanStepDegrees = 3,
                 .size = 0.4,
                 .graded = 1,
                 .shrink = 0.02,
                 .randomSize = 1,
                 .sizeSpread = 4,
                 .growth = 0,
                 .object = res::oXConifer},
     .bearingDegrees = 72},
    {.cluster = {.count = 1,
                 .extraCount = 0,
                 .perCluster = 6,
                 .extraPerCluster = 0,
                 .fanStepDegrees = 7,
                 .size = 0.35,
                 .graded = 1,
                 .shrink = 0.04,
                 .randomSize = 1,
                 .sizeSpread = 4,
                 .growth = 0,
                 .object = res::oFeatureXForest},
     .bearingDegrees = 90},
    {.cluster = {.count = 1,
                 .extraCount = 0,
                 .perCluster = 5,
                 .extraPerCluster = 0,
                 .fanStepDegrees = 11,
                 .size = 0.65,
                 .graded = 1,
                 .shrink = 0.1,
                 .randomSize = 1,
                 .sizeSpread = 4,
                 .growth = 1,
                 .object = res::oFeatureXMountain},
     .bearingDegrees = 45},
    {.cluster = {.count = 1,
                 .extraCount = 0,
                 .perCluster = 6,
                 .extraPerCluster = 0,
                 .fanStepDegrees = 3,
                 .size = 0.5,
                 .graded = 1,
                 .shrink = 0.04,
                 .randomSize = 1,
                 .sizeSpread = 6,
                 .growth = 0,
                 .object = res::oFeatureXBogLeaf},
     .bearingDegrees = 135},
    {.cluster = kBogSticks, .bearingDegrees = 160},
    {.cluster = kBogSticks, .bearingDegrees = 110},
    {.cluster = {.count = 1,
                 .extraCount = 0,
                 .perCluster = 3,
                 .extraPerCluster = 0,
                 .fanStepDegrees = 18,
                 .size = 0.65,
                 .graded = 1,
                 .shrink = 0.1,
                 .randomSize = 1,
                 .sizeSpread = 4,
                 .growth = 1,
                 .object = res::oFeatureXMountain},
     .bearingDegrees = 230},
    {.cluster = {.count = 1,
                 .extraCount = 0,
                 .perCluster = 5,
                 .extraPerCluster = 0,
                 .fanStepDegrees = 4,
                 .size = 0.35,
                 .graded = 1,
                 .shrink = 0.02,
                 .randomSize = 1,
                 .sizeSpread = 4,
                 .growth = 0,
                 .object = res::oFeatureXBush},
     .bearingDegrees = 230},
    {.cluster = {.count = 1,
                 .extraCount = 0,
                 .perCluster = 4,
                 .extraPerCluster = 0,
                 .fanStepDegrees = 6,
                 .size = 0.48,
                 .graded = 1,
                 .shrink = 0.04,
                 .randomSize = 1,
                 .sizeSpread = 4,
                 .growth = 0,
                 .object = res::oFeatureXPalm},
     .bearingDegrees = 253},
    {.cluster = {.count = 1,
                 .extraCount = 0,
                 .perCluster = 4,
                 .extraPerCluster = 0,
                 .fanStepDegrees = 6,
                 .size = 0.35,
                 .graded = 1,
                 .shrink = 0.02,
                 .randomSize = 1,
                 .sizeSpread = 4,
                 .growth = 0,
                 .object = res::oFeatureXRainforestFlower},
     .bearingDegrees = 263},
    {.cluster = {.count = 1,
                 .extraCount = 0,
                 .perCluster = 5,
                 .extraPerCluster = 0,
                 .fanStepDegrees = 6,
                 .size = 0.35,
                 .graded = 1,
                 .shrink = 0.02,
                 .randomSize = 1,
                 .sizeSpread = 4,
                 .growth = 0,
                 .object = res::oFeatureXCactus},
     .bearingDegrees = 205},
    {.cluster = {.count = 1,
                 .extraCount = 0,
                 .perCluster = 7,
                 .extraPerCluster = 0,
                 .fanStepDegrees = 4,
                 .size = 0.45,
                 .graded = 1,
                 .shrink = 0.04,
                 .randomSize = 1,
                 .sizeSpread = 4,
                 .growth = 0,
                 .object = res::oFeatureXGrasslandTree},
     .bearingDegrees = 180},
};

// The single features, each at its own bearing from the planet's centre
// (SpawnFixedX); growth 0: they appear as the flight's ecosystems are
// gathered.
struct PlanetXFeature
{
    // Declared in the order SpawnFixedX takes them. All three are doubles, so a swap of any two
    // would still compile.
    double size, growth, bearingDegrees;
    int object;
};

// These are made after all the clusters, from top to bottom. Some stand among cluster bearings:
// the second volcano at 258 lies between the palms' 253 and the flowers' 263.
constexpr PlanetXFeature kSingles[] = {
    {.size = 0.14, .growth = 0, .bearingDegrees = 14, .object = res::oFeatureXMushroom},
    {.size = 0.26, .growth = 0, .bearingDegrees = 16, .object = res::oFeatureXMushroom},
    {.size = 0.2, .growth = 0, .bearingDegrees = 10, .object = res::oFeatureXMushroom},
    {.size = 0.4, .growth = 0, .bearingDegrees = 0, .object = res::oFeatureXColony1},
    {.size = 0.4, .growth = 0, .bearingDegrees = 25, .object = res::oFeatureXColony2},
    {.size = 0.4, .growth = 0, .bearingDegrees = 165, .object = res::oFeatureXColony3},
    {.size = 0.5, .growth = 0, .bearingDegrees = 268, .object = res::oFeatureXVolcano},
    {.size = 0.3, .growth = 0, .bearingDegrees = 258, .object = res::oFeatureXVolcano2},
};

// Turns the bare planet into Planet X: first its record, then its turn, art and moon, and last the
// landscape from the two tables. Self must be the planet, since the turn is written straight to
// it; BuildPlanet receives this function as its dressing step. No random number is drawn here, so
// the arguments are the same on every flight.
void DressPlanetX(CInstance* self, CInstance* other)
{
    const auto& r = kPlanetXRecord;
    // The script sees only positions, here 3, -25000, 0, 22, 22, 5000, 5000, 5000, -1. A field
    // added to the record has no effect until it is passed here too.
    Run(res::PlanetInitX, self, other, r.size, r.massOffset, r.tintRed, r.tintGreen, r.tintBlue, r.fuel,
        r.hull, r.oxygen, r.resource);
    // At 0.05 degrees a step a full turn takes 360 / 0.05 = 7200 steps. The sign is opposite to
    // that of the start planet's city world, which turns at -0.1, so the two rotate in opposite
    // directions.
    Var(self, var::rot) = ScriptValue::Real(kPlanetXTurn);
    // The atmosphere comes first here, whereas PlanetArt, used for the start planet, takes it
    // second.
    Run(res::PlanetArtWaterX, self, other, res::oAtmoBlue, res::oWPX);
    Run(res::PlanetMoon, self, other, kPlanetXMoon.orbitDistance, kPlanetXMoon.speed, kPlanetXMoon.scale,
        res::oMoonAvocado);
    // Table order is spawn order.
    for (const FixedClusters& fixed : kClusters)
    {
        const Clusters& c = fixed.cluster;
        // Thirteen arguments by position: the cluster's twelve fields, then the bearing. The first
        // row goes out as 1, 0, 4, 0, 8, 0.5, 1, 0.1, 1, 4, 1, oFeatureXNativeTree, 45.
        Run(res::SpawnClusterFixed, self, other, c.count, c.extraCount, c.perCluster, c.extraPerCluster,
            c.fanStepDegrees, c.size, c.graded, c.shrink, c.randomSize, c.sizeSpread, c.growth, c.object,
            fixed.bearingDegrees);
    }
    // Here the bearing goes before the object, the reverse of the cluster call above. The first
    // volcano is passed as 0.5, 0, 268, oFeatureXVolcano.
    for (const PlanetXFeature& f : kSingles)
        Run(res::SpawnFixedX, self, other, f.size, f.growth, f.bearingDegrees, f.object);
}

} // namespace

// The spawner does its whole job in its Create event; it sets no alarm and keeps no state of its
// own here.
void qbl_Object_oPlanetSpawnX_Create_0(CInstance* self, CInstance* other)
{
    // DressPlanetX is passed as a function, not called here, so its two-instance signature has to
    // stay as BuildPlanet expects. The planet is made from oPlanetWater, where the start planet
    // uses oPlanet.
    BuildPlanet(self, other, res::oPlanetWater, DressPlanetX);
}
