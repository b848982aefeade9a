// The record of land and water planets: stocks varied by up to a fifth either
// way, full harvest, and a slow spin either way. The random draws come in a
// fixed order (fuel, hull, spin sign, spin) so seeded runs repeat.

#include "game/GameUnit.h"
#include "game/worldgen/PlanetRecord.h"

namespace
{
const GameVar landdist = InstanceVar("landdist");
const GameVar fuel = InstanceVar("fuel");
const GameVar hull = InstanceVar("hull");
const GameVar oxygen = InstanceVar("oxygen");
const GameVar resource = InstanceVar("resource");
const GameVar scansound = InstanceVar("scansound");
const GameVar scansound2 = InstanceVar("scansound2");
const GameVar harvested = InstanceVar("harvested");
const GameVar quantity = InstanceVar("quantity");
const GameVar cansound = InstanceVar("cansound");
const GameVar canpulse = InstanceVar("canpulse");
const GameVar landscore = InstanceVar("landscore");
const GameVar rot = InstanceVar("rot");
const FunctionNameRecord& power = BuiltIn("power");
const FunctionNameRecord& randomReal = BuiltIn("random");
const FunctionNameRecord& irandom = BuiltIn("irandom");

// A stock of arg x (0.8 to 1.2).
double VariedStock(CInstance* self, CInstance* other, double base)
{
    return base - 0.2 * base + Real(Call(randomReal, self, other, 0.4 * base));
}
} // namespace

ScriptValue* qbl_Script_PlanetInitWater(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                        ScriptValue** args)
{
    const double size = Real(Argument(argc, args, 0));
    const double fullMass = Real(Call(power, self, other, size, 3)) * 1750 + Real(Argument(argc, args, 1));
    StorePlanetBody(self, argc, args, 256, 0.5, fullMass);
    Var(self, landdist) = UnitValue(5000);
    Var(self, fuel) = UnitValue(VariedStock(self, other, Real(Argument(argc, args, 5))));
    Var(self, hull) = UnitValue(VariedStock(self, other, Real(Argument(argc, args, 6))));
    Var(self, oxygen) = Argument(argc, args, 7);
    Var(self, resource) = Argument(argc, args, 8);
    Var(self, scansound) = UnitValue(1);
    Var(self, scansound2) = UnitValue(1);
    Var(self, harvested) = UnitValue(0);
    Var(self, quantity) = UnitValue(100);
    Var(self, cansound) = UnitValue(1);
    Var(self, canpulse) = UnitValue(1);
    Var(self, landscore) = UnitValue(1000);
    const bool clockwise = Real(Call(irandom, self, other, 1)) == 1;
    const double spin = Real(Call(randomReal, self, other, 0.06)) + 0.02;
    Var(self, rot) = UnitValue(clockwise ? -spin : spin);
    return &result;
}
