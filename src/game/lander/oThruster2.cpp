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

// The share of the lander's speed a flame drifts at; every step it shrinks
// by the shrink and is gone below the least scale.
constexpr double kFlameDrift = 0.2;
constexpr double kFlameShrink = 0.015;
constexpr double kFlameLeastScale = 0.01;
} // namespace

void qbl_Object_oThruster2_Create_0(CInstance* self, CInstance* other)
{
    if (Truth(Call(instance_exists, self, other, res::oLander)))
        Set(self, speed, kFlameDrift * Real(GetOf(res::oLander, speed)));
}

void qbl_Object_oThruster2_Step_0(CInstance* self, CInstance* other)
{
    Set(self, image_xscale, Real(Get(self, image_xscale)) - kFlameShrink);
    Set(self, image_yscale, Real(Get(self, image_yscale)) - kFlameShrink);
    if (RealLt(Real(Get(self, image_xscale)), kFlameLeastScale)) Call(instance_destroy, self, other);
}

void qbl_Object_oThruster2_Other_7(CInstance* self, CInstance* other)
{
    Call(instance_destroy, self, other);
}
