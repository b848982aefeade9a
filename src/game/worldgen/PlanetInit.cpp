// Land planets: the water planets' record with fixed-angle features starting
// at angle 0.

#include "game/GameUnit.h"

namespace
{
}

ScriptValue* qbl_Script_PlanetInit(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                   ScriptValue** args)
{
    Var(self, var::center) = UnitValue(0);
    return Script_CallByIndex(self, other, result, argc, res::PlanetInitWater, args);
}
