/*
 * Measures how far a heading is off its target and turns an instance by one step; callers pass the
 * result of Heading_Error to Heading_Turn as its error.
 */
#include "game/hazards/Heading.h"

#include "game/lander/Numbers.h"

double Heading_Error(double heading, double target)
{
    // A heading of 350 and a target of 10 give 340, folded to -20.
    double error = heading - target;
    while (RealGt(error, 180))
        error -= 360;
    while (RealLt(error, -180))
        error += 360;
    return error;
}

void Heading_Turn(CInstance* self, CInstance* other, double target, double error, double turnRate)
{
    if (!RealEq(Real(Get(self, builtin::direction)), target))
        Set(self, builtin::direction,
            Real(Get(self, builtin::direction)) - Real(Call(fn::sign, self, other, error)) * turnRate);
    const double left = Real(Call(fn::angle_difference, self, other, Get(self, builtin::direction), target));
    if (RealLt(std::fabs(left), turnRate)) Set(self, builtin::direction, target);
}
