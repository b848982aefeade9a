// Gun emplacements on an alien planet's rim, placed by four scripts, one for
// each base of either faction: a base stands on self (the planet) at an
// angle (argument 0) counted from the planet's rotation, tied to the planet;
// a gun base also carries its turret, tied to the base.

#include "core/WithIterator.h"
#include "game/GameUnit.h"

namespace
{
// The base object and, for a gun base, its turret (-1 for a base without one).
struct RimBaseKind
{
    int base;
    int gun;
};

constexpr int kNoTurret = -1;

constexpr double kEmplacementScale = 0.45;

void ScaleDown(CInstance* self)
{
    Set(self, builtin::image_xscale, kEmplacementScale);
    Set(self, builtin::image_yscale, kEmplacementScale);
}

// Self is the new base, other the planet.
void StandOnRim(CInstance* self, CInstance* other, const ScriptValue& angle)
{
    Var(self, var::dirbase) = angle;
    Set(self, builtin::direction, Var(self, var::dirbase));
    Set(self, builtin::image_angle, Get(self, builtin::direction));
    Var(self, var::dist) =
        UnitValue(Real(Var(other, var::planetscale)) * Real(Var(other, var::planetsprite)));
    Set(self, builtin::x,
        Real(Get(self, builtin::x)) +
            Real(Call(fn::lengthdir_x, self, other, Var(self, var::dist), Var(self, var::dirbase))));
    Set(self, builtin::y,
        Real(Get(self, builtin::y)) +
            Real(Call(fn::lengthdir_y, self, other, Var(self, var::dist), Var(self, var::dirbase))));
    ScaleDown(self);
}

// Self is the base: its turret on it, taking the base's place on the rim (the
// turret turns itself to aim).
void MountTurret(CInstance* self, CInstance* other, int gunObject)
{
    const UnitValue gun =
        Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y), gunObject);
    WithInstances(self, other, Int(gun),
                  [&]
                  {
                      Var(self, var::dirbase) = Var(other, var::dirbase);
                      Set(self, builtin::direction, Var(self, var::dirbase));
                      ScaleDown(self);
                      Var(self, var::dist) = Var(other, var::dist);
                  });
    SetOf(Int(gun), var::base, Get(self, builtin::id));
}
// Self is the planet (it carries planetscale and planetsprite).
void PlaceRimBase(CInstance* self, CInstance* other, const ScriptValue& angle, const RimBaseKind& kind)
{
    const UnitValue made =
        Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y), kind.base);
    WithInstances(self, other, Int(made),
                  [&]
                  {
                      StandOnRim(self, other, angle);
                      if (kind.gun != kNoTurret) MountTurret(self, other, kind.gun);
                  });
    SetOf(Int(made), var::planet, Get(self, builtin::id));
}

ScriptValue* Place(CInstance* self, CInstance* other, ScriptValue& result, int argc, ScriptValue** args,
                   const RimBaseKind& kind)
{
    PlaceRimBase(self, other, Argument(argc, args, 0), kind);
    return &result;
}
} // namespace

ScriptValue* qbl_Script_SpawnBaseGun(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                     ScriptValue** args)
{
    return Place(self, other, result, argc, args, {.base = res::oGunBase, .gun = res::oGun});
}

ScriptValue* qbl_Script_SpawnBaseGunReaver(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                           ScriptValue** args)
{
    return Place(self, other, result, argc, args, {.base = res::oGunBaseReaver, .gun = res::oGunReaver});
}

// An arc turret base has no separate turret.
ScriptValue* qbl_Script_SpawnBaseSpread(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                        ScriptValue** args)
{
    return Place(self, other, result, argc, args, {.base = res::oGunBase2, .gun = kNoTurret});
}

ScriptValue* qbl_Script_SpawnBaseSpreadReaver(CInstance* self, CInstance* other, ScriptValue& result,
                                              int argc, ScriptValue** args)
{
    return Place(self, other, result, argc, args, {.base = res::oGunBase2Reaver, .gun = kNoTurret});
}
