/*
 * Reads the two flags as yes or no and offsets the instance's own position by a distance along a
 * heading.
 */
#include "game/hazards/AlienKit.h"

#include "game/lander/Numbers.h"

bool OnScreen(CInstance* self)
{
    return RealEq(Num(self, var::isvisible), 1);
}

bool AliensHostile()
{
    return RealEq(Real(Global(global::hostile)), 1);
}

double ReachX(CInstance* self, CInstance* other, double reach, double heading)
{
    return Real(Get(self, builtin::x)) + Real(Call(fn::lengthdir_x, self, other, reach, heading));
}

// Screen y grows downwards, so reach 10 at heading 90 lowers y by 10.
double ReachY(CInstance* self, CInstance* other, double reach, double heading)
{
    return Real(Get(self, builtin::y)) + Real(Call(fn::lengthdir_y, self, other, reach, heading));
}
