// The record of land and water planets: stocks varied by up to a fifth either
// way, full harvest, and a slow spin either way. The random draws come in a
// fixed order (fuel, hull, spin sign, spin) so seeded runs repeat.

#include "game/GameUnit.h"
#include "game/worldgen/PlanetRecord.h"

namespace
{
// A stock of arg x (0.8 to 1.2).
double VariedStock(CInstance* self, CInstance* other, double base)
{
    return base - 0.2 * base + Real(Call(fn::random, self, other, 0.4 * base));
}
} // namespace

ScriptValue* qbl_Script_PlanetInitWater(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                        ScriptValue** args)
{
    const double size = Real(Argument(argc, args, 0));
    const double fullMass =
        Real(Call(fn::power, self, other, size, 3)) * 1750 + Real(Argument(argc, args, 1));
    StorePlanetBody(self, argc, args, 256, 0.5, fullMass);
    Var(self, var::landdist) = UnitValue(5000);
    Var(self, var::fuel) = UnitValue(VariedStock(self, other, Real(Argument(argc, args, 5))));
    Var(self, var::hull) = UnitValue(VariedStock(self, other, Real(Argument(argc, args, 6))));
    Var(self, var::oxygen) = Argument(argc, args, 7);
    Var(self, var::resource) = Argument(argc, args, 8);
    Var(self, var::scansound) = UnitValue(1);
    Var(self, var::scansound2) = UnitValue(1);
    Var(self, var::harvested) = UnitValue(0);
    Var(self, var::quantity) = UnitValue(100);
    Var(self, var::cansound) = UnitValue(1);
    Var(self, var::canpulse) = UnitValue(1);
    Var(self, var::landscore) = UnitValue(1000);
    const bool clockwise = Real(Call(fn::irandom, self, other, 1)) == 1;
    const double spin = Real(Call(fn::random, self, other, 0.06)) + 0.02;
    Var(self, var::rot) = UnitValue(clockwise ? -spin : spin);
    return &result;
}
