// The ring of a landing bonus: it grows from a point and fades out.

#include "game/lander/Numbers.h"

namespace
{
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& image_alpha = BuiltInVar("image_alpha");
} // namespace

void qbl_Object_oBonusRing_Create_0(CInstance* self, CInstance*)
{
    Set(self, image_xscale, 0.005);
    Set(self, image_yscale, 0.005);
}

void qbl_Object_oBonusRing_Step_0(CInstance* self, CInstance* other)
{
    Set(self, image_xscale, Real(Get(self, image_xscale)) + 0.03);
    Set(self, image_yscale, Real(Get(self, image_yscale)) + 0.03);
    Set(self, image_alpha, Real(Get(self, image_alpha)) - 0.05);
    if (RealLt(Real(Get(self, image_alpha)), 0.015)) Call(instance_destroy, self, other);
}
