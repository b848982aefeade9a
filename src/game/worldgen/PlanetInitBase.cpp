// Start planets and the title menu's planets: a fixed mass whatever the size,
// and oxygen before hull in the arguments (the other scripts take hull first).
// The caller sets the spin.

#include "game/GameUnit.h"
#include "game/worldgen/PlanetRecord.h"

namespace
{
const GameVar center = InstanceVar("center");
const GameVar fuel = InstanceVar("fuel");
const GameVar hull = InstanceVar("hull");
const GameVar oxygen = InstanceVar("oxygen");
const GameVar resource = InstanceVar("resource");
const GameVar scansound = InstanceVar("scansound");
const GameVar cansound = InstanceVar("cansound");
const GameVar landscore = InstanceVar("landscore");
} // namespace

ScriptValue* qbl_Script_PlanetInitBase(CInstance* self, CInstance* /*other*/, ScriptValue& result, int argc,
                                       ScriptValue** args)
{
    Var(self, center) = UnitValue(0);
    StorePlanetBody(self, argc, args, 512, 0.25, Real(Argument(argc, args, 1)) + 8500);
    Var(self, fuel) = Argument(argc, args, 5);
    Var(self, oxygen) = Argument(argc, args, 6);
    Var(self, hull) = Argument(argc, args, 7);
    Var(self, resource) = Argument(argc, args, 8);
    Var(self, scansound) = UnitValue(1);
    Var(self, cansound) = UnitValue(1);
    Var(self, landscore) = UnitValue(0);
    return &result;
}
