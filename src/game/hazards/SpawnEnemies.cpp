// Drop one instance of an object (argument 2) near the caller, each
// coordinate with its own extra distance; y's draws come first, as the game
// evaluates arguments last to first. SpawnEnemy gives each coordinate its own
// random bearing too, so the point lies anywhere in a square rather than on
// a ring; SpawnEnemyPosition keeps to the bearing given (argument 3).

#include "game/GameUnit.h"

namespace
{
// One coordinate's offset: the bearing drawn first where it is random, then
// the extra distance.
double Offset(CInstance* self, CInstance* other, const FunctionNameRecord& lengthdir, int argc,
              ScriptValue** args, bool randomBearing)
{
    const UnitValue bearing =
        randomBearing ? Call(fn::random, self, other, 360) : UnitValue(Argument(argc, args, 3));
    const double distance =
        Real(Argument(argc, args, 0)) + Real(Call(fn::random, self, other, Argument(argc, args, 1)));
    return Real(Call(lengthdir, self, other, distance, bearing));
}

void Drop(CInstance* self, CInstance* other, int argc, ScriptValue** args, bool randomBearing)
{
    const double newY =
        Real(Get(self, builtin::y)) + Offset(self, other, fn::lengthdir_y, argc, args, randomBearing);
    const double newX =
        Real(Get(self, builtin::x)) + Offset(self, other, fn::lengthdir_x, argc, args, randomBearing);
    Call(fn::instance_create, self, other, newX, newY, Argument(argc, args, 2));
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
