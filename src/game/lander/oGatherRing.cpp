// The faint pulse that contracts onto the lander while it takes in stocks.

#include "game/lander/Numbers.h"

namespace
{
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const FunctionNameRecord& instance_exists = BuiltIn("instance_exists");
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& image_alpha = BuiltInVar("image_alpha");
const VariableNameRecord& alarm = BuiltInVar("alarm");
} // namespace

void qbl_Object_oGatherRing_Create_0(CInstance* self, CInstance*)
{
    Set(self, image_xscale, 1.25);
    Set(self, image_yscale, 1.25);
    Set(self, image_alpha, 0.0);
    Set(self, alarm, 1.0, 0);
}

void qbl_Object_oGatherRing_Alarm_0(CInstance* self, CInstance* other)
{
    Set(self, image_xscale, Real(Get(self, image_xscale)) - 0.08);
    Set(self, image_yscale, Real(Get(self, image_yscale)) - 0.08);
    if (RealLe(Real(Get(self, image_xscale)), 0.01)) Call(instance_destroy, self, other);
    if (RealLt(Real(Get(self, image_alpha)), 1)) Set(self, image_alpha, Real(Get(self, image_alpha)) + 0.01);
    if (Truth(Call(instance_exists, self, other, res::oLander)))
    {
        Set(self, xVar, GetOf(res::oLander, xVar));
        Set(self, yVar, GetOf(res::oLander, yVar));
    }
    Set(self, alarm, 2.0, 0);
}
