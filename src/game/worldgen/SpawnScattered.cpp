// Surface features scattered one by one around the host.
#include "game/worldgen/FeaturePlacement.h"

ScriptValue* qbl_Script_SpawnScattered(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                       ScriptValue** args)
{
    PlaceScattered(self, other, argc, args);
    return &result;
}
