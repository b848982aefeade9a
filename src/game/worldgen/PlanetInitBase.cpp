// Start planets and the title menu's planets: a fixed mass whatever the size,
// and oxygen before hull in the arguments (the other scripts take hull first).
// The caller sets the spin.

#include "game/GameUnit.h"
#include "game/worldgen/PlanetRecord.h"

namespace
{
}

ScriptValue* qbl_Script_PlanetInitBase(CInstance* self, CInstance* /*other*/, ScriptValue& result, int argc,
                                       ScriptValue** args)
{
    Var(self, var::center) = UnitValue(0);
    StorePlanetBody(self, argc, args, 512, 0.25, Real(Argument(argc, args, 1)) + 8500);
    StoreGivenStocks(self, argc, args, 6, 7);
    return &result;
}
