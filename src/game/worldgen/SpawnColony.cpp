// The colony quota of a generated flight: the first three colony rolls build
// colony planets; after that the place rolls again through a fresh spawner,
// so it never stays empty. The hand-laid flights have no quota to keep.

#include "game/control/GameCompare.h"

namespace
{
constexpr double kColoniesPerFlight = 3;

} // namespace

ScriptValue* qbl_Script_SpawnColony(CInstance* self, CInstance* other, ScriptValue& result, int,
                                    ScriptValue**)
{
    if (!Truth(Call(fn::instance_exists, self, other, res::oGenerationController))) return &result;
    const double made = Real(GetOf(res::oGenerationController, var::colCount));
    if (Below(made, kColoniesPerFlight))
    {
        Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y),
             res::oPlanetColony);
        SetOf(res::oGenerationController, var::colCount, ScriptValue::Real(made + 1));
        return &result;
    }
    Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y),
         res::oPlanetSpawnAny);
    Call(fn::instance_destroy, self, other);
    return &result;
}
