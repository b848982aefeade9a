// What the player sees of a solid planet (self, the invisible body): one
// quarter-disc image mirrored into four blocks that make the whole disc at the
// planet's art scale, and a soft atmosphere disc behind it.

#include "core/WithIterator.h"
#include "game/GameUnit.h"

namespace
{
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
        const UnitValue block =
            Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y), artObject);
        WithInstances(self, other, Int(block),
                      [&]
                      {
                          Set(self, builtin::image_xscale, sign.x * Real(Var(other, var::planetscale)));
                          Set(self, builtin::image_yscale, sign.y * Real(Var(other, var::planetscale)));
                      });
        SetOf(Int(block), var::planet, Get(self, builtin::id));
    }
    const UnitValue atmosphere =
        Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y), atmoObject);
    WithInstances(self, other, Int(atmosphere),
                  [&]
                  {
                      Set(self, builtin::image_xscale, Var(other, var::atmoscale));
                      Set(self, builtin::image_yscale, Var(other, var::atmoscale));
                      Set(self, builtin::alarm, Real(Call(fn::irandom, self, other, 10)) + 1, 1);
                      Var(self, var::fadeout) = UnitValue(0);
                  });
    return &result;
}
