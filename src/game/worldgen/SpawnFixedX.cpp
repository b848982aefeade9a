// One surface feature at a bearing as given, starting uncollected.
#include "game/worldgen/FeaturePlacement.h"

ScriptValue* qbl_Script_SpawnFixedX(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                    ScriptValue** args)
{
    PlaceFixed(self, other, argc, args, FixedBearing::Absolute);
    return &result;
}
