#include "game/hazards/Heading.h"

#include "game/lander/Numbers.h"

namespace
{
const FunctionNameRecord& angle_difference = BuiltIn("angle_difference");
const FunctionNameRecord& sign = BuiltIn("sign");
const VariableNameRecord& direction = BuiltInVar("direction");
} // namespace

double Heading_Error(double heading, double target)
{
    double error = heading - target;
    while (RealGt(error, 180))
        error -= 360;
    while (RealLt(error, -180))
        error += 360;
    return error;
}

void Heading_Turn(CInstance* self, CInstance* other, double target, double error, double turnRate)
{
    if (!RealEq(Real(Get(self, direction)), target))
        Set(self, direction, Real(Get(self, direction)) - Real(Call(sign, self, other, error)) * turnRate);
    const double left = Real(Call(angle_difference, self, other, Get(self, direction), target));
    if (RealLt(std::fabs(left), turnRate)) Set(self, direction, target);
}
