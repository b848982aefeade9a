// Planet X: a large water planet drawn from a double-size art disc, its stocks
// as given, nothing to harvest and no spin of its own.

#include "game/GameUnit.h"
#include "game/worldgen/PlanetRecord.h"

namespace
{
const GameVar fuel = InstanceVar("fuel");
const GameVar hull = InstanceVar("hull");
const GameVar oxygen = InstanceVar("oxygen");
const GameVar resource = InstanceVar("resource");
const GameVar scansound = InstanceVar("scansound");
const GameVar cansound = InstanceVar("cansound");
const GameVar landscore = InstanceVar("landscore");
const FunctionNameRecord& power = BuiltIn("power");
} // namespace

ScriptValue* qbl_Script_PlanetInitX(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                    ScriptValue** args)
{
    const double size = Real(Argument(argc, args, 0));
    const double fullMass = Real(Call(power, self, other, size, 3)) * 1750 + Real(Argument(argc, args, 1));
    StorePlanetBody(self, argc, args, 512, 0.25, fullMass);
    Var(self, fuel) = Argument(argc, args, 5);
    Var(self, oxygen) = Argument(argc, args, 7);
    Var(self, hull) = Argument(argc, args, 6);
    Var(self, resource) = Argument(argc, args, 8);
    Var(self, scansound) = UnitValue(1);
    Var(self, cansound) = UnitValue(1);
    Var(self, landscore) = UnitValue(0);
    return &result;
}
