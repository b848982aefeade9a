// The blip of a landing bonus: it shrinks and fades for six steps.

#include "game/lander/Numbers.h"

namespace
{
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& image_alpha = BuiltInVar("image_alpha");
} // namespace

void qbl_Object_oBonusBlip_Create_0(CInstance* self, CInstance*)
{
    Set(self, image_xscale, 0.3);
    Set(self, image_yscale, 0.3);
}

void qbl_Object_oBonusBlip_Step_0(CInstance* self, CInstance* other)
{
    Set(self, image_xscale, Real(Get(self, image_xscale)) - 0.05);
    Set(self, image_yscale, Real(Get(self, image_yscale)) - 0.05);
    Set(self, image_alpha, Real(Get(self, image_alpha)) - 0.025);
    if (RealLt(Real(Get(self, image_xscale)), 0.01)) Call(instance_destroy, self, other);
}
