// Drops one instance of an object (argument 2) somewhere around the caller:
// each coordinate takes its own bearing and its own extra distance, so the
// point lies anywhere in a square rather than on a ring. The draws come in
// the game's argument order, last to first: y's bearing and distance, then x's.

#include "game/GameUnit.h"

namespace
{
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& randomReal = BuiltIn("random");
const FunctionNameRecord& lengthdir_x = BuiltIn("lengthdir_x");
const FunctionNameRecord& lengthdir_y = BuiltIn("lengthdir_y");
const VariableNameRecord& x = BuiltInVar("x");
const VariableNameRecord& y = BuiltInVar("y");

// One coordinate's offset: bearing drawn first, then the extra distance.
double Offset(CInstance* self, CInstance* other, const FunctionNameRecord& lengthdir, int argc,
              ScriptValue** args)
{
    const UnitValue bearing = Call(randomReal, self, other, 360);
    const double distance =
        Real(Argument(argc, args, 0)) + Real(Call(randomReal, self, other, Argument(argc, args, 1)));
    return Real(Call(lengthdir, self, other, distance, bearing));
}
} // namespace

ScriptValue* qbl_Script_SpawnEnemy(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                   ScriptValue** args)
{
    const double newY = Real(Get(self, y)) + Offset(self, other, lengthdir_y, argc, args);
    const double newX = Real(Get(self, x)) + Offset(self, other, lengthdir_x, argc, args);
    Call(instance_create, self, other, newX, newY, Argument(argc, args, 2));
    return &result;
}
