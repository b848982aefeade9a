// A hand-laid comet trigger: a 320 x 320 area (its hit box ten times over,
// from its top-left corner) that sends one comet across the view when the
// lander flies into it, and is gone.

#include "core/WithIterator.h"
#include "game/GameUnit.h"
#include "game/worldgen/ViewEntry.h"

namespace
{
const GameVar mass = InstanceVar("mass");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const FunctionNameRecord& irandom = BuiltIn("irandom");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& image_angle = BuiltInVar("image_angle");
const VariableNameRecord& direction = BuiltInVar("direction");
const VariableNameRecord& speed = BuiltInVar("speed");
const VariableNameRecord& alarm = BuiltInVar("alarm");

constexpr double kAreaScale = 10;
constexpr double kEntryOutside = 200;
} // namespace

void qbl_Object_oSpawnComet_Create_0(CInstance* self, CInstance* /*other*/)
{
    Set(self, image_xscale, kAreaScale);
    Set(self, image_yscale, kAreaScale);
}

void qbl_Object_oSpawnComet_Collision_15(CInstance* self, CInstance* other)
{
    const int side = Int(Call(irandom, self, other, kViewSides - 1));
    const EntryPoint from = ViewEntryPoint(self, other, side, kEntryOutside);
    const UnitValue comet = Call(instance_create, self, other, from.x, from.y, res::oComet);
    const double heading = ViewEntryHeading(self, other, side);
    WithInstances(self, other, Int(comet),
                  [&]
                  {
                      Var(self, mass) = UnitValue(50);
                      Set(self, image_xscale, 0.9);
                      Set(self, image_yscale, Get(self, image_xscale));
                      Set(self, direction, heading);
                      Set(self, image_angle, Get(self, direction));
                      Set(self, speed, 10);
                      Set(self, alarm, 60, 0);
                  });
    Call(instance_destroy, self, other);
}
