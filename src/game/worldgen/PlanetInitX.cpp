// Planet X: a large water planet drawn from a double-size art disc, its stocks
// as given, nothing to harvest and no spin of its own.

#include "game/GameUnit.h"
#include "game/worldgen/PlanetRecord.h"

namespace
{
}

ScriptValue* qbl_Script_PlanetInitX(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                    ScriptValue** args)
{
    const double size = Real(Argument(argc, args, 0));
    const double fullMass =
        Real(Call(fn::power, self, other, size, 3)) * 1750 + Real(Argument(argc, args, 1));
    StorePlanetBody(self, argc, args, 512, 0.25, fullMass);
    StoreGivenStocks(self, argc, args, 7, 6);
    return &result;
}
