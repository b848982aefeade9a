#pragma once
// One call of a surface-feature script as a row: planet kinds and land
// blocks list their features as rows of these types and hand each to
// PlaceSurfaceFeatures, which passes the numbers to the script in the order
// that script reads them. Self is the host (a planet or a land block).

#include <variant>

#include "game/GameUnit.h"

// Where a cluster's fan points.
enum class ClusterAim
{
    Anywhere,   // a random bearing (SpawnCluster)
    NearCenter, // near the land block's bearing (SpawnClusterLocation)
};

// Fans of features: count + irandom(extraCount) fans of perCluster +
// irandom(extraPerCluster) features each.
struct Clusters
{
    double count, extraCount, perCluster, extraPerCluster;
    // The most, in degrees, a feature turns from its fan's bearing for each
    // place along the fan.
    double fanStepDegrees;
    double size; // the base scale
    // graded 1: the sizes grow along the fan up to (1 - shrink) of the base.
    double graded, shrink;
    // randomSize 1: each size varied by up to size / sizeSpread either way.
    double randomSize, sizeSpread;
    double growth;
    int object;
    ClusterAim aim = ClusterAim::Anywhere;
};

// Features one at a time on random bearings (SpawnScattered): count +
// irandom(extraCount) of them, sized as a cluster's.
struct Scattered
{
    double count, extraCount, size, randomSize, sizeSpread, growth;
    int object;
};

// One feature at a bearing, in degrees, from the host's center (SpawnFixed).
struct Single
{
    double size, growth, bearingDegrees;
    int object;
};

// An unused row places nothing.
using SurfaceFeatures = std::variant<std::monostate, Clusters, Scattered, Single>;

void PlaceSurfaceFeatures(CInstance* host, CInstance* other, const SurfaceFeatures& row);
