// Fans of surface features on random bearings around the host.
#include "game/worldgen/FeaturePlacement.h"

ScriptValue* qbl_Script_SpawnCluster(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                     ScriptValue** args)
{
    PlaceClusters(self, other, argc, args, ClusterBearing::Anywhere);
    return &result;
}
