// A thruster flame left behind the ship: it drifts at a fifth of the lander's
// speed and shrinks away.

#include "game/lander/Numbers.h"

namespace
{
const FunctionNameRecord& instance_exists = BuiltIn("instance_exists");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const VariableNameRecord& speed = BuiltInVar("speed");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
} // namespace

void qbl_Object_oThruster2_Create_0(CInstance* self, CInstance* other)
{
    if (Truth(Call(instance_exists, self, other, res::oLander)))
        Set(self, speed, 0.2 * Real(GetOf(res::oLander, speed)));
}

void qbl_Object_oThruster2_Step_0(CInstance* self, CInstance* other)
{
    Set(self, image_xscale, Real(Get(self, image_xscale)) - 0.015);
    Set(self, image_yscale, Real(Get(self, image_yscale)) - 0.015);
    if (RealLt(Real(Get(self, image_xscale)), 0.01)) Call(instance_destroy, self, other);
}

void qbl_Object_oThruster2_Other_7(CInstance* self, CInstance* other)
{
    Call(instance_destroy, self, other);
}
