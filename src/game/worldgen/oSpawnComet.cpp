// A hand-laid comet trigger: a 320 x 320 area (its hit box ten times over,
// from its top-left corner) that sends one comet across the view when the
// lander flies into it, and is gone.

#include "core/WithIterator.h"
#include "game/GameUnit.h"
#include "game/worldgen/ViewEntry.h"

namespace
{
constexpr double kAreaScale = 10;
constexpr double kEntryOutside = 200;
} // namespace

void qbl_Object_oSpawnComet_Create_0(CInstance* self, CInstance* /*other*/)
{
    Set(self, builtin::image_xscale, kAreaScale);
    Set(self, builtin::image_yscale, kAreaScale);
}

void qbl_Object_oSpawnComet_Collision_15(CInstance* self, CInstance* other)
{
    const int side = Int(Call(fn::irandom, self, other, kViewSides - 1));
    const EntryPoint from = ViewEntryPoint(self, other, side, kEntryOutside);
    const UnitValue comet = Call(fn::instance_create, self, other, from.x, from.y, res::oComet);
    const double heading = ViewEntryHeading(self, other, side);
    WithInstances(self, other, Int(comet),
                  [&]
                  {
                      Var(self, var::mass) = UnitValue(50);
                      Set(self, builtin::image_xscale, 0.9);
                      Set(self, builtin::image_yscale, Get(self, builtin::image_xscale));
                      Set(self, builtin::direction, heading);
                      Set(self, builtin::image_angle, Get(self, builtin::direction));
                      Set(self, builtin::speed, 10);
                      Set(self, builtin::alarm, 60, 0);
                  });
    Call(fn::instance_destroy, self, other);
}
