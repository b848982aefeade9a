// A tail piece shed by slag: it drifts, spins and shrinks every second step.

#include "game/lander/Numbers.h"

namespace
{
const GameVar rotang = InstanceVar("rotang");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const FunctionNameRecord& irandom = BuiltIn("irandom");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& image_angle = BuiltInVar("image_angle");
const VariableNameRecord& alarm = BuiltInVar("alarm");
} // namespace

void qbl_Object_oSlagTailScaling_Create_0(CInstance* self, CInstance* other)
{
    Set(self, alarm, static_cast<double>(Int(Call(irandom, self, other, 1)) + 1), 2);
}

void qbl_Object_oSlagTailScaling_Alarm_2(CInstance* self, CInstance* other)
{
    Set(self, image_angle, Real(Get(self, image_angle)) + 2 * Num(self, rotang));
    if (RealGt(Real(Get(self, image_xscale)), 0.01))
    {
        Set(self, image_xscale, Real(Get(self, image_xscale)) - 0.015);
        Set(self, image_yscale, Real(Get(self, image_yscale)) - 0.015);
    }
    else
    {
        Call(instance_destroy, self, other);
    }
    Set(self, alarm, 2.0, 2);
}

void qbl_Object_oSlagTailScaling_Other_7(CInstance* self, CInstance* other)
{
    Call(instance_destroy, self, other);
}
