// What the player sees of a solid planet (self, the invisible body): one
// quarter-disc image mirrored into four blocks that make the whole disc at the
// planet's art scale, and a soft atmosphere disc behind it.

#include "core/WithIterator.h"
#include "game/GameUnit.h"

namespace
{
const GameVar planet = InstanceVar("planet");
const GameVar planetscale = InstanceVar("planetscale");
const GameVar atmoscale = InstanceVar("atmoscale");
const GameVar fadeout = InstanceVar("fadeout");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& irandom = BuiltIn("irandom");
const VariableNameRecord& x = BuiltInVar("x");
const VariableNameRecord& y = BuiltInVar("y");
const VariableNameRecord& id = BuiltInVar("id");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& alarm = BuiltInVar("alarm");

// The mirror signs of the four blocks: upper left, upper right, lower left,
// lower right quarter of the disc.
constexpr struct
{
    double x, y;
} kQuarterSigns[] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
} // namespace

ScriptValue* qbl_Script_PlanetArt(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                  ScriptValue** args)
{
    const UnitValue artObject = Argument(argc, args, 0);
    const UnitValue atmoObject = Argument(argc, args, 1);
    for (const auto& sign : kQuarterSigns)
    {
        const UnitValue block = Call(instance_create, self, other, Get(self, x), Get(self, y), artObject);
        WithInstances(self, other, Int(block),
                      [&]
                      {
                          Set(self, image_xscale, sign.x * Real(Var(other, planetscale)));
                          Set(self, image_yscale, sign.y * Real(Var(other, planetscale)));
                      });
        SetOf(Int(block), planet, Get(self, id));
    }
    const UnitValue atmosphere = Call(instance_create, self, other, Get(self, x), Get(self, y), atmoObject);
    WithInstances(self, other, Int(atmosphere),
                  [&]
                  {
                      Set(self, image_xscale, Var(other, atmoscale));
                      Set(self, image_yscale, Var(other, atmoscale));
                      Set(self, alarm, Real(Call(irandom, self, other, 10)) + 1, 1);
                      Var(self, fadeout) = UnitValue(0);
                  });
    return &result;
}
