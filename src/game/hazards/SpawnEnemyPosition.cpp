// Drops one instance of an object (argument 2) along a given bearing
// (argument 3) from the caller, each coordinate with its own extra distance,
// y's drawn first as the game evaluates arguments last to first.

#include "game/GameUnit.h"

namespace
{
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& randomReal = BuiltIn("random");
const FunctionNameRecord& lengthdir_x = BuiltIn("lengthdir_x");
const FunctionNameRecord& lengthdir_y = BuiltIn("lengthdir_y");
const VariableNameRecord& x = BuiltInVar("x");
const VariableNameRecord& y = BuiltInVar("y");

double Offset(CInstance* self, CInstance* other, const FunctionNameRecord& lengthdir, int argc,
              ScriptValue** args)
{
    const double distance =
        Real(Argument(argc, args, 0)) + Real(Call(randomReal, self, other, Argument(argc, args, 1)));
    return Real(Call(lengthdir, self, other, distance, Argument(argc, args, 3)));
}
} // namespace

ScriptValue* qbl_Script_SpawnEnemyPosition(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                           ScriptValue** args)
{
    const double newY = Real(Get(self, y)) + Offset(self, other, lengthdir_y, argc, args);
    const double newX = Real(Get(self, x)) + Offset(self, other, lengthdir_x, argc, args);
    Call(instance_create, self, other, newX, newY, Argument(argc, args, 2));
    return &result;
}
