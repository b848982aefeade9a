// What the player sees of an ordinary water planet (self, its body): four
// land blocks of one object that mirror one quarter into the whole disc and
// carry copies of the body's record (the first holds the planet's main
// features), four water blocks beneath them, and an atmosphere that thins
// once the planet is gathered.

#include "core/WithIterator.h"
#include "game/worldgen/WaterPlanetLayers.h"

namespace
{
constexpr DiscQuarter kLandQuarters[] = {{1, 1, 135}, {-1, 1, 45}, {1, -1, 225}, {-1, -1, 315}};

} // namespace

ScriptValue* qbl_Script_PlanetArtWater(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                       ScriptValue** args)
{
    const int landObject = Int(Argument(argc, args, 0));
    const int atmoObject = Int(Argument(argc, args, 1));
    const int waterObject = Int(Argument(argc, args, 2));
    bool firstBlock = true;
    for (const DiscQuarter& quarter : kLandQuarters)
    {
        const int block = CreateLandBlock(self, other, landObject, quarter, LandResource::FromBody);
        SetOf(block, var::land, ScriptValue::Real(firstBlock ? 1 : 0));
        firstBlock = false;
    }
    CreateWaterBlocks(self, other, waterObject, 1);
    const int atmosphere = CreateAtmosphere(self, other, atmoObject);
    WithInstances(self, other, atmosphere,
                  [&]
                  {
                      Set(self, builtin::alarm, Real(Call(fn::irandom, self, other, 10)) + 1, 1);
                      Var(self, var::fadeout) = ScriptValue::Real(0);
                  });
    return &result;
}
