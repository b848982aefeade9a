// A thruster flame left behind the ship: it drifts at a fifth of the lander's
// speed and shrinks away.

#include "game/lander/Numbers.h"

namespace
{
// The share of the lander's speed a flame drifts at; every step it shrinks
// by the shrink and is gone below the least scale.
constexpr double kFlameDrift = 0.2;
constexpr double kFlameShrink = 0.015;
constexpr double kFlameLeastScale = 0.01;
} // namespace

void qbl_Object_oThruster2_Create_0(CInstance* self, CInstance* other)
{
    if (Truth(Call(fn::instance_exists, self, other, res::oLander)))
        Set(self, builtin::speed, kFlameDrift * Real(GetOf(res::oLander, builtin::speed)));
}

void qbl_Object_oThruster2_Step_0(CInstance* self, CInstance* other)
{
    Set(self, builtin::image_xscale, Real(Get(self, builtin::image_xscale)) - kFlameShrink);
    Set(self, builtin::image_yscale, Real(Get(self, builtin::image_yscale)) - kFlameShrink);
    if (RealLt(Real(Get(self, builtin::image_xscale)), kFlameLeastScale))
        Call(fn::instance_destroy, self, other);
}
