#include "game/hazards/AlienKit.h"

#include "game/lander/Numbers.h"

namespace
{
const GameVar isvisible = InstanceVar("isvisible");
const GameVar hostile = GlobalVar("hostile");
const FunctionNameRecord& lengthdir_x = BuiltIn("lengthdir_x");
const FunctionNameRecord& lengthdir_y = BuiltIn("lengthdir_y");
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
} // namespace

bool OnScreen(CInstance* self)
{
    return RealEq(Num(self, isvisible), 1);
}

bool AliensHostile()
{
    return RealEq(Real(Global(hostile)), 1);
}

double ReachX(CInstance* self, CInstance* other, double reach, double heading)
{
    return Real(Get(self, xVar)) + Real(Call(lengthdir_x, self, other, reach, heading));
}

double ReachY(CInstance* self, CInstance* other, double reach, double heading)
{
    return Real(Get(self, yVar)) + Real(Call(lengthdir_y, self, other, reach, heading));
}
