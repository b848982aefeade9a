// Planet X, the goal of every flight: a large slow-turning water world with
// one moon and the same landscape of features on every flight, most of them
// hidden until the flight's ecosystems have been gathered.

#include "game/worldgen/PlanetSpawner.h"

namespace
{
// Planet X's record, in the record script's order: size, mass offset, tint,
// the fuel, hull and oxygen it holds, and its resource (none a biome gives).
constexpr struct
{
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
    double speed, scale;
} kPlanetXMoon = {.orbitDistance = 900, .speed = 7.5, .scale = 0.65};

// The feature clusters: the cluster call's twelve values, then the bearing.
struct FeatureCluster
{
    double countBase, countExtra, perClusterBase, perClusterExtra, fanStep, size, graded, shrink, randomSize,
        spread, scale;
    int object;
    double bearing;
};

constexpr FeatureCluster kClusters[] = {
    {1, 0, 4, 0, 8, 0.5, 1, 0.1, 1, 4, 1, res::oFeatureXNativeTree, 45},
    {1, 0, 3, 0, 8, 0.5, 1, 0.1, 1, 4, 1, res::oFeatureXNativeTree, 215},
    {1, 0, 12, 0, 3, 0.4, 1, 0.02, 1, 4, 0, res::oXConifer, 72},
    {1, 0, 6, 0, 7, 0.35, 1, 0.04, 1, 4, 0, res::oFeatureXForest, 90},
    {1, 0, 5, 0, 11, 0.65, 1, 0.1, 1, 4, 1, res::oFeatureXMountain, 45},
    {1, 0, 6, 0, 3, 0.5, 1, 0.04, 1, 6, 0, res::oFeatureXBogLeaf, 135},
    {1, 0, 3, 0, 4, 0.35, 1, 0.02, 1, 4, 0, res::oFeatureXBogStick, 160},
    {1, 0, 3, 0, 4, 0.35, 1, 0.02, 1, 4, 0, res::oFeatureXBogStick, 110},
    {1, 0, 3, 0, 18, 0.65, 1, 0.1, 1, 4, 1, res::oFeatureXMountain, 230},
    {1, 0, 5, 0, 4, 0.35, 1, 0.02, 1, 4, 0, res::oFeatureXBush, 230},
    {1, 0, 4, 0, 6, 0.48, 1, 0.04, 1, 4, 0, res::oFeatureXPalm, 253},
    {1, 0, 4, 0, 6, 0.35, 1, 0.02, 1, 4, 0, res::oFeatureXRainforestFlower, 263},
    {1, 0, 5, 0, 6, 0.35, 1, 0.02, 1, 4, 0, res::oFeatureXCactus, 205},
    {1, 0, 7, 0, 4, 0.45, 1, 0.04, 1, 4, 0, res::oFeatureXGrasslandTree, 180},
};

struct SingleFeature
{
    double size, scale, bearing;
    int object;
};

constexpr SingleFeature kSingles[] = {
    {0.14, 0, 14, res::oFeatureXMushroom}, {0.26, 0, 16, res::oFeatureXMushroom},
    {0.2, 0, 10, res::oFeatureXMushroom},  {0.4, 0, 0, res::oFeatureXColony1},
    {0.4, 0, 25, res::oFeatureXColony2},   {0.4, 0, 165, res::oFeatureXColony3},
    {0.5, 0, 268, res::oFeatureXVolcano},  {0.3, 0, 258, res::oFeatureXVolcano2},
};

void DressPlanetX(CInstance* self, CInstance* other)
{
    const auto& r = kPlanetXRecord;
    Run(res::PlanetInitX, self, other, r.size, r.massOffset, r.tintRed, r.tintGreen, r.tintBlue, r.fuel,
        r.hull, r.oxygen, r.resource);
    Var(self, var::rot) = ScriptValue::Real(kPlanetXTurn);
    Run(res::PlanetArtWaterX, self, other, res::oAtmoBlue, res::oWPX);
    Run(res::PlanetMoon, self, other, kPlanetXMoon.orbitDistance, kPlanetXMoon.speed, kPlanetXMoon.scale,
        res::oMoonAvocado);
    for (const FeatureCluster& c : kClusters)
        Run(res::SpawnClusterFixed, self, other, c.countBase, c.countExtra, c.perClusterBase,
            c.perClusterExtra, c.fanStep, c.size, c.graded, c.shrink, c.randomSize, c.spread, c.scale,
            c.object, c.bearing);
    for (const SingleFeature& f : kSingles)
        Run(res::SpawnFixedX, self, other, f.size, f.scale, f.bearing, f.object);
}

} // namespace

void qbl_Object_oPlanetSpawnX_Create_0(CInstance* self, CInstance* other)
{
    BuildPlanet(self, other, res::oPlanetWater, DressPlanetX);
}
