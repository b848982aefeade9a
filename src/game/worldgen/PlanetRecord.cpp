#include "game/worldgen/PlanetRecord.h"

namespace
{
const GameVar planetsprite = InstanceVar("planetsprite");
const GameVar planetsize = InstanceVar("planetsize");
const GameVar planetscale = InstanceVar("planetscale");
const GameVar atmoscale = InstanceVar("atmoscale");
const GameVar mass = InstanceVar("mass");
const GameVar mass1 = InstanceVar("mass1");
const GameVar tr = InstanceVar("tr");
const GameVar tg = InstanceVar("tg");
const GameVar tb = InstanceVar("tb");
const GameVar fuel = InstanceVar("fuel");
const GameVar hull = InstanceVar("hull");
const GameVar oxygen = InstanceVar("oxygen");
const GameVar resource = InstanceVar("resource");
const GameVar scansound = InstanceVar("scansound");
const GameVar cansound = InstanceVar("cansound");
const GameVar landscore = InstanceVar("landscore");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& image_alpha = BuiltInVar("image_alpha");
const VariableNameRecord& alarm = BuiltInVar("alarm");
} // namespace

void StorePlanetBody(CInstance* self, int argc, ScriptValue** args, double sprite, double scaleFactor,
                     double fullMass)
{
    Var(self, planetsprite) = UnitValue(sprite);
    Var(self, planetsize) = Argument(argc, args, 0);
    Var(self, planetscale) = UnitValue(Real(Var(self, planetsize)) * scaleFactor);
    Var(self, atmoscale) = Var(self, planetsize);
    Var(self, mass) = UnitValue(0);
    Var(self, mass1) = UnitValue(fullMass);
    Var(self, tr) = Argument(argc, args, 2);
    Var(self, tg) = Argument(argc, args, 3);
    Var(self, tb) = Argument(argc, args, 4);
    Set(self, image_xscale, Var(self, planetsize));
    Set(self, image_yscale, Get(self, image_xscale));
    Set(self, image_alpha, 1);
    Set(self, alarm, 1, 8);
}

void StoreGivenStocks(CInstance* self, int argc, ScriptValue** args, int oxygenArg, int hullArg)
{
    Var(self, fuel) = Argument(argc, args, 5);
    Var(self, oxygen) = Argument(argc, args, oxygenArg);
    Var(self, hull) = Argument(argc, args, hullArg);
    Var(self, resource) = Argument(argc, args, 8);
    Var(self, scansound) = UnitValue(1);
    Var(self, cansound) = UnitValue(1);
    Var(self, landscore) = UnitValue(0);
}
