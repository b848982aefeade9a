#include "game/hazards/RimBase.h"

#include "core/WithIterator.h"

namespace
{
const GameVar dirbase = InstanceVar("dirbase");
const GameVar dist = InstanceVar("dist");
const GameVar planet = InstanceVar("planet");
const GameVar base = InstanceVar("base");
const GameVar planetscale = InstanceVar("planetscale");
const GameVar planetsprite = InstanceVar("planetsprite");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& lengthdir_x = BuiltIn("lengthdir_x");
const FunctionNameRecord& lengthdir_y = BuiltIn("lengthdir_y");
const VariableNameRecord& x = BuiltInVar("x");
const VariableNameRecord& y = BuiltInVar("y");
const VariableNameRecord& id = BuiltInVar("id");
const VariableNameRecord& direction = BuiltInVar("direction");
const VariableNameRecord& image_angle = BuiltInVar("image_angle");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");

constexpr double kEmplacementScale = 0.45;

void ScaleDown(CInstance* self)
{
    Set(self, image_xscale, kEmplacementScale);
    Set(self, image_yscale, kEmplacementScale);
}

// Self is the new base, other the planet.
void StandOnRim(CInstance* self, CInstance* other, const ScriptValue& angle)
{
    Var(self, dirbase) = angle;
    Set(self, direction, Var(self, dirbase));
    Set(self, image_angle, Get(self, direction));
    Var(self, dist) = UnitValue(Real(Var(other, planetscale)) * Real(Var(other, planetsprite)));
    Set(self, x,
        Real(Get(self, x)) + Real(Call(lengthdir_x, self, other, Var(self, dist), Var(self, dirbase))));
    Set(self, y,
        Real(Get(self, y)) + Real(Call(lengthdir_y, self, other, Var(self, dist), Var(self, dirbase))));
    ScaleDown(self);
}

// Self is the base: its turret on it, taking the base's place on the rim (the
// turret turns itself to aim).
void MountTurret(CInstance* self, CInstance* other, int gunObject)
{
    const UnitValue gun = Call(instance_create, self, other, Get(self, x), Get(self, y), gunObject);
    WithInstances(self, other, Int(gun),
                  [&]
                  {
                      Var(self, dirbase) = Var(other, dirbase);
                      Set(self, direction, Var(self, dirbase));
                      ScaleDown(self);
                      Var(self, dist) = Var(other, dist);
                  });
    SetOf(Int(gun), base, Get(self, id));
}
} // namespace

void PlaceRimBase(CInstance* self, CInstance* other, const ScriptValue& angle, const RimBaseKind& kind)
{
    const UnitValue made = Call(instance_create, self, other, Get(self, x), Get(self, y), kind.base);
    WithInstances(self, other, Int(made),
                  [&]
                  {
                      StandOnRim(self, other, angle);
                      if (kind.gun != kNoTurret) MountTurret(self, other, kind.gun);
                  });
    SetOf(Int(made), planet, Get(self, id));
}
