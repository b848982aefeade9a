// Comet dust: a particle stays where the comet dropped it and shrinks away.

#include "game/lander/Numbers.h"

namespace
{
// A particle's scale: the least plus a random share of the spread; every
// tick it shrinks by the step while above the least it may keep.
constexpr double kCometDustLeastScale = 0.01;
constexpr double kCometDustScaleSpread = 0.4;
constexpr double kCometDustShrink = 0.01;
constexpr double kCometDustKeptScale = 0.025;
constexpr double kCometDustTickSteps = 2.0;
} // namespace

void qbl_Object_oCometParticle_Create_0(CInstance* self, CInstance* other)
{
    Set(self, builtin::image_xscale,
        Real(Call(fn::random, self, other, kCometDustScaleSpread)) + kCometDustLeastScale);
    Set(self, builtin::image_yscale, Get(self, builtin::image_xscale));
    Set(self, builtin::alarm, 1.0, 0);
}

void qbl_Object_oCometParticle_Alarm_0(CInstance* self, CInstance* other)
{
    const double scale = Real(Get(self, builtin::image_xscale));
    if (RealGt(scale, kCometDustKeptScale))
    {
        Set(self, builtin::image_xscale, scale - kCometDustShrink);
        Set(self, builtin::image_yscale, Real(Get(self, builtin::image_yscale)) - kCometDustShrink);
    }
    else
    {
        Call(fn::instance_destroy, self, other);
    }
    Set(self, builtin::alarm, kCometDustTickSteps, 0);
}
