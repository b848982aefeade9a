// The colony quota of a generated flight: the first three colony rolls build
// colony planets; after that the place rolls again through a fresh spawner,
// so it never stays empty. The hand-laid flights have no quota to keep.

#include "game/control/GameCompare.h"

namespace
{

const GameVar colCount = InstanceVar("colCount");

const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const FunctionNameRecord& instance_exists = BuiltIn("instance_exists");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");

constexpr double kColoniesPerFlight = 3;

} // namespace

ScriptValue* qbl_Script_SpawnColony(CInstance* self, CInstance* other, ScriptValue& result, int,
                                    ScriptValue**)
{
    if (!Truth(Call(instance_exists, self, other, res::oGenerationController))) return &result;
    const double made = Real(GetOf(res::oGenerationController, colCount));
    if (Below(made, kColoniesPerFlight))
    {
        Call(instance_create, self, other, Get(self, xVar), Get(self, yVar), res::oPlanetColony);
        SetOf(res::oGenerationController, colCount, ScriptValue::Real(made + 1));
        return &result;
    }
    Call(instance_create, self, other, Get(self, xVar), Get(self, yVar), res::oPlanetSpawnAny);
    Call(instance_destroy, self, other);
    return &result;
}
