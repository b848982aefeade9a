/*
 * Fills in the shared parts of a planet's record from script arguments. StorePlanetBody handles
 * size, mass and tint, StoreGivenStocks the supplies, and they write separate variables.
 */
#include "game/worldgen/PlanetRecord.h"

void StorePlanetBody(CInstance* self, int argc, ScriptValue** args, double sprite, double scaleFactor,
                     double fullMass)
{
    Var(self, var::planetsprite) = UnitValue(sprite);
    Var(self, var::planetsize) = Argument(argc, args, 0);
    // Reads planetsize back, so it must follow the line above. Size 3 gives 1.5 with factor 0.5
    // and 0.75 with 0.25; times sprites of 256 and 512, both make 384.
    Var(self, var::planetscale) = UnitValue(Real(Var(self, var::planetsize)) * scaleFactor);
    Var(self, var::atmoscale) = Var(self, var::planetsize);
    // The mass starts at zero while mass1 holds the full value.
    Var(self, var::mass) = UnitValue(0);
    Var(self, var::mass1) = UnitValue(fullMass);
    Var(self, var::tr) = Argument(argc, args, 2);
    Var(self, var::tg) = Argument(argc, args, 3);
    Var(self, var::tb) = Argument(argc, args, 4);
    Set(self, builtin::image_xscale, Var(self, var::planetsize));
    Set(self, builtin::image_yscale, Get(self, builtin::image_xscale));
    Set(self, builtin::image_alpha, 1);
    Set(self, builtin::alarm, 1, 8);
}

void StoreGivenStocks(CInstance* self, int argc, ScriptValue** args, int oxygenArg, int hullArg)
{
    Var(self, var::fuel) = Argument(argc, args, 5);
    Var(self, var::oxygen) = Argument(argc, args, oxygenArg);
    Var(self, var::hull) = Argument(argc, args, hullArg);
    Var(self, var::resource) = Argument(argc, args, 8);
    Var(self, var::scansound) = UnitValue(1);
    Var(self, var::cansound) = UnitValue(1);
    Var(self, var::landscore) = UnitValue(0);
}
