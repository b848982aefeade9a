/*
 * Turns a feature row into one script run: std::visit picks the overload for the type the row
 * holds, and that overload passes the fields on by position, with the host as the script's self.
 */
#include "game/worldgen/SurfaceFeatureRow.h"

namespace
{

struct SurfaceFeaturePlacer
{
    CInstance* host;
    CInstance* other;

    void operator()(std::monostate) const {}
    void operator()(const Clusters& f) const
    {
        // The aim only chooses between the two scripts, which take the same argument list; it is
        // not passed on.
        const int script = f.aim == ClusterAim::NearCenter ? res::SpawnClusterLocation : res::SpawnCluster;
        Run(script, host, other, f.count, f.extraCount, f.perCluster, f.extraPerCluster, f.fanStepDegrees,
            f.size, f.graded, f.shrink, f.randomSize, f.sizeSpread, f.growth, f.object);
    }
    void operator()(const Scattered& f) const
    {
        Run(res::SpawnScattered, host, other, f.count, f.extraCount, f.size, f.randomSize, f.sizeSpread,
            f.growth, f.object);
    }
    void operator()(const Single& f) const
    {
        Run(res::SpawnFixed, host, other, f.size, f.growth, f.bearingDegrees, f.object);
    }
};

} // namespace

void PlaceSurfaceFeatures(CInstance* host, CInstance* other, const SurfaceFeatures& row)
{
    std::visit(SurfaceFeaturePlacer{host, other}, row);
}
