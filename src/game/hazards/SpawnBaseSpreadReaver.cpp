// The Reavers' arc turret base on the calling planet's rim at an angle
// (argument 0) counted from the planet's rotation.
#include "game/hazards/RimBase.h"

ScriptValue* qbl_Script_SpawnBaseSpreadReaver(CInstance* self, CInstance* other, ScriptValue& result,
                                              int argc, ScriptValue** args)
{
    PlaceRimBase(self, other, Argument(argc, args, 0), {res::oGunBase2Reaver, kNoTurret});
    return &result;
}
