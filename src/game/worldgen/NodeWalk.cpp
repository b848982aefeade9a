#include "game/worldgen/NodeWalk.h"

#include "game/control/GameCompare.h"

namespace
{

const GameVar dice = InstanceVar("dice");
const GameVar special = InstanceVar("special");
const GameVar planetdist = InstanceVar("planetdist");
const GameVar planetdir = InstanceVar("planetdir");
const GameVar xSpawnX = InstanceVar("xSpawnX");
const GameVar xSpawnY = InstanceVar("xSpawnY");

const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& alarm = BuiltInVar("alarm");
const VariableNameRecord& room_height = BuiltInVar("room_height");
const FunctionNameRecord& randomReal = BuiltIn("random");
const FunctionNameRecord& irandom = BuiltIn("irandom");
const FunctionNameRecord& lengthdir_x = BuiltIn("lengthdir_x");
const FunctionNameRecord& lengthdir_y = BuiltIn("lengthdir_y");
const FunctionNameRecord& point_direction = BuiltIn("point_direction");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");

} // namespace

namespace nodewalk
{

double Random(CInstance* self, CInstance* other, double n)
{
    return Real(Call(randomReal, self, other, n));
}

double IRandom(CInstance* self, CInstance* other, double n)
{
    return Real(Call(irandom, self, other, n));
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
    Var(self, variable) = ScriptValue::Real(value);
    return value;
}

void PlaceAt(CInstance* self, CInstance* other, double distance, double direction, int object)
{
    const double px = Real(Get(self, xVar)) + Real(Call(lengthdir_x, self, other, distance, direction));
    const double py = Real(Get(self, yVar)) + Real(Call(lengthdir_y, self, other, distance, direction));
    Call(instance_create, self, other, px, py, object);
}

void PlaceHere(CInstance* self, CInstance* other, int object)
{
    Call(instance_create, self, other, Get(self, xVar), Get(self, yVar), object);
}

double ChainDirection(CInstance* self, CInstance* other, double baseFrom, double baseSpread)
{
    const double base = baseFrom + Random(self, other, baseSpread);
    if (Above(Real(Get(self, yVar)), Real(Get(self, room_height)) / 3)) return base;
    // Planet X stands above every node that gets here, so the bearing lies
    // between 0 and 180 degrees and the plain mean needs no wrap-around.
    const double bearing =
        Real(Call(point_direction, self, other, Get(self, xVar), Get(self, yVar),
                  GetOf(res::oGenerationController, xSpawnX), GetOf(res::oGenerationController, xSpawnY)));
    return (bearing + base) * 0.5;
}

void CreateSuccessor(CInstance* self, CInstance* other, int object)
{
    PlaceAt(self, other, Real(Var(self, planetdist)), Real(Var(self, planetdir)), object);
}

void ArmNode(CInstance* self, double work, double removal)
{
    Set(self, alarm, work, 0);
    Set(self, alarm, removal, 11);
}

void SideNodeCreate(CInstance* self, CInstance* other, double directionFrom)
{
    const double roll = Keep(self, dice, IRandom(self, other, 1));
    if (Equals(roll, 0))
    {
        Keep(self, planetdist, 3400);
        Keep(self, special, kSpecial);
    }
    else if (Equals(roll, 1))
    {
        Keep(self, planetdist, 2500 + Random(self, other, 340));
        Keep(self, special, kLarge);
    }
    Keep(self, planetdir, directionFrom + Random(self, other, 30));
    ArmNode(self, 120, 240);
}

void SideNodeAlarm(CInstance* self, CInstance* other)
{
    const double kind = Real(Var(self, special));
    if (Equals(kind, kSpecial)) CreateSuccessor(self, other, res::oNodeSpecialEnd);
    if (Equals(kind, kLarge)) CreateSuccessor(self, other, res::oNodeLargeEnd);
    PlaceHere(self, other, res::oPlanetSpawnAny);
    Call(instance_destroy, self, other);
}

} // namespace nodewalk
