// Drop one instance of an object (argument 2) near the caller, each
// coordinate with its own extra distance; y's draws come first, as the game
// evaluates arguments last to first. SpawnEnemy gives each coordinate its own
// random bearing too, so the point lies anywhere in a square rather than on
// a ring; SpawnEnemyPosition keeps to the bearing given (argument 3).

#include "game/GameUnit.h"

namespace
{
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& randomReal = BuiltIn("random");
const FunctionNameRecord& lengthdir_x = BuiltIn("lengthdir_x");
const FunctionNameRecord& lengthdir_y = BuiltIn("lengthdir_y");
const VariableNameRecord& x = BuiltInVar("x");
const VariableNameRecord& y = BuiltInVar("y");

// One coordinate's offset: the bearing drawn first where it is random, then
// the extra distance.
double Offset(CInstance* self, CInstance* other, const FunctionNameRecord& lengthdir, int argc,
              ScriptValue** args, bool randomBearing)
{
    const UnitValue bearing =
        randomBearing ? Call(randomReal, self, other, 360) : UnitValue(Argument(argc, args, 3));
    const double distance =
        Real(Argument(argc, args, 0)) + Real(Call(randomReal, self, other, Argument(argc, args, 1)));
    return Real(Call(lengthdir, self, other, distance, bearing));
}

void Drop(CInstance* self, CInstance* other, int argc, ScriptValue** args, bool randomBearing)
{
    const double newY = Real(Get(self, y)) + Offset(self, other, lengthdir_y, argc, args, randomBearing);
    const double newX = Real(Get(self, x)) + Offset(self, other, lengthdir_x, argc, args, randomBearing);
    Call(instance_create, self, other, newX, newY, Argument(argc, args, 2));
}
} // namespace

ScriptValue* qbl_Script_SpawnEnemy(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                   ScriptValue** args)
{
    Drop(self, other, argc, args, true);
    return &result;
}

ScriptValue* qbl_Script_SpawnEnemyPosition(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                           ScriptValue** args)
{
    Drop(self, other, argc, args, false);
    return &result;
}
