// The faint pulse that contracts onto the lander while it takes in stocks.

#include "game/lander/Numbers.h"

namespace
{
// The pulse starts this large and invisible; every tick it shrinks and grows
// more opaque, and it is gone once its scale reaches the least.
constexpr double kGatherRingStartScale = 1.25;
constexpr double kGatherRingShrink = 0.08;
constexpr double kGatherRingFadeIn = 0.01;
constexpr double kGatherRingLeastScale = 0.01;
constexpr double kGatherRingTickSteps = 2.0;
} // namespace

void qbl_Object_oGatherRing_Create_0(CInstance* self, CInstance*)
{
    Set(self, builtin::image_xscale, kGatherRingStartScale);
    Set(self, builtin::image_yscale, kGatherRingStartScale);
    Set(self, builtin::image_alpha, 0.0);
    Set(self, builtin::alarm, 1.0, 0);
}

void qbl_Object_oGatherRing_Alarm_0(CInstance* self, CInstance* other)
{
    Set(self, builtin::image_xscale, Real(Get(self, builtin::image_xscale)) - kGatherRingShrink);
    Set(self, builtin::image_yscale, Real(Get(self, builtin::image_yscale)) - kGatherRingShrink);
    if (RealLe(Real(Get(self, builtin::image_xscale)), kGatherRingLeastScale))
        Call(fn::instance_destroy, self, other);
    if (RealLt(Real(Get(self, builtin::image_alpha)), 1))
        Set(self, builtin::image_alpha, Real(Get(self, builtin::image_alpha)) + kGatherRingFadeIn);
    if (Truth(Call(fn::instance_exists, self, other, res::oLander)))
    {
        Set(self, builtin::x, GetOf(res::oLander, builtin::x));
        Set(self, builtin::y, GetOf(res::oLander, builtin::y));
    }
    Set(self, builtin::alarm, kGatherRingTickSteps, 0);
}
