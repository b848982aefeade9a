// Fans of surface features, every cluster on the bearing given.
#include "game/worldgen/FeaturePlacement.h"

ScriptValue* qbl_Script_SpawnClusterFixed(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                          ScriptValue** args)
{
    PlaceClusters(self, other, argc, args, ClusterBearing::Given);
    return &result;
}
