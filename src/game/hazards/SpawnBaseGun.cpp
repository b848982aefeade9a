// A gun base with its turret on the calling planet's rim at an angle
// (argument 0) counted from the planet's rotation.
#include "game/hazards/RimBase.h"

ScriptValue* qbl_Script_SpawnBaseGun(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                     ScriptValue** args)
{
    PlaceRimBase(self, other, Argument(argc, args, 0), {res::oGunBase, res::oGun});
    return &result;
}
