/*
 * Gives generated nodes their rolls, directions and successors. A side node's setup stores its
 * kind, distance and direction as instance variables and arms two alarms; the later alarm step
 * reads them back to place what follows, so setup must have run first. Random draws pass through
 * the runtime's generator, so adding or reordering one shifts later results.
 */
#include "game/worldgen/NodeWalk.h"

#include "game/control/GameCompare.h"

namespace nodewalk
{

double Random(CInstance* self, CInstance* other, double n)
{
    return Real(Call(fn::random, self, other, n));
}

double IRandom(CInstance* self, CInstance* other, double n)
{
    return Real(Call(fn::irandom, self, other, n));
}

bool RollAbove0(CInstance* self, CInstance* other, double n)
{
    return Above(IRandom(self, other, n), 0);
}

bool RollIs0(CInstance* self, CInstance* other, double n)
{
    return Equals(IRandom(self, other, n), 0);
}

double Keep(CInstance* self, GameVar variable, double value)
{
    // Storing and returning in one go lets a caller test the roll it has just recorded.
    Var(self, variable) = ScriptValue::Real(value);
    return value;
}

void PlaceAt(CInstance* self, CInstance* other, double distance, double direction, int object)
{
    const double px =
        Real(Get(self, builtin::x)) + Real(Call(fn::lengthdir_x, self, other, distance, direction));
    // Screen y grows downward: distance 100 at direction 90 gives a y offset of -100, above self.
    const double py =
        Real(Get(self, builtin::y)) + Real(Call(fn::lengthdir_y, self, other, distance, direction));
    Call(fn::instance_create, self, other, px, py, object);
}

void PlaceHere(CInstance* self, CInstance* other, int object)
{
    Call(fn::instance_create, self, other, Get(self, builtin::x), Get(self, builtin::y), object);
}

double ChainDirection(CInstance* self, CInstance* other, double baseFrom, double baseSpread)
{
    // Drawn before the height test, so both outcomes use exactly one random number.
    const double base = baseFrom + Random(self, other, baseSpread);
    if (Above(Real(Get(self, builtin::y)), Real(Get(self, builtin::room_height)) / 3)) return base;
    // Planet X stands above every node that gets here, so the bearing lies
    // between 0 and 180 degrees and the plain mean needs no wrap-around.
    const double bearing = Real(Call(fn::point_direction, self, other, Get(self, builtin::x),
                                     Get(self, builtin::y), GetOf(res::oGenerationController, var::xSpawnX),
                                     GetOf(res::oGenerationController, var::xSpawnY)));
    // A base of 100 and a bearing of 60 give 80.
    return (bearing + base) * 0.5;
}

void CreateSuccessor(CInstance* self, CInstance* other, int object)
{
    PlaceAt(self, other, Real(Var(self, var::planetdist)), Real(Var(self, var::planetdir)), object);
}

void ArmNode(CInstance* self, double work, double removal)
{
    Set(self, builtin::alarm, work, 0);
    Set(self, builtin::alarm, removal, 11);
}

void SideNodeCreate(CInstance* self, CInstance* other, double directionFrom)
{
    const double roll = Keep(self, var::dice, IRandom(self, other, 1));
    // irandom(1) yields only 0 or 1, so one branch runs. The special branch draws no distance,
    // leaving it one draw fewer than the large one.
    if (Equals(roll, 0))
    {
        Keep(self, var::planetdist, 3400);
        Keep(self, var::special, kSpecial);
    }
    else if (Equals(roll, 1))
    {
        Keep(self, var::planetdist, 2500 + Random(self, other, 340));
        Keep(self, var::special, kLarge);
    }
    Keep(self, var::planetdir, directionFrom + Random(self, other, 30));
    ArmNode(self, 120, 240);
}

void SideNodeAlarm(CInstance* self, CInstance* other)
{
    const double kind = Real(Var(self, var::special));
    if (Equals(kind, kSpecial)) CreateSuccessor(self, other, res::oNodeSpecialEnd);
    if (Equals(kind, kLarge)) CreateSuccessor(self, other, res::oNodeLargeEnd);
    PlaceHere(self, other, res::oPlanetSpawnAny);
    // Comes last because the placements above read this node's position and variables.
    Call(fn::instance_destroy, self, other);
}

} // namespace nodewalk
