// Fans of surface features near the bearing a land block points at.
#include "game/worldgen/FeaturePlacement.h"

ScriptValue* qbl_Script_SpawnClusterLocation(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                             ScriptValue** args)
{
    PlaceClusters(self, other, argc, args, ClusterBearing::NearHostCenter);
    return &result;
}
