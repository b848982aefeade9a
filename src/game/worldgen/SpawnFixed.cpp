// One surface feature at an angle from the host's center.
#include "game/worldgen/FeaturePlacement.h"

ScriptValue* qbl_Script_SpawnFixed(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                   ScriptValue** args)
{
    PlaceFixed(self, other, argc, args, FixedBearing::FromHostCenter);
    return &result;
}
