// Comet dust: a particle stays where the comet dropped it and shrinks away.

#include "game/lander/Numbers.h"

namespace
{
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const FunctionNameRecord& randomBuiltIn = BuiltIn("random");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& alarm = BuiltInVar("alarm");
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
    Set(self, image_xscale,
        Real(Call(randomBuiltIn, self, other, kCometDustScaleSpread)) + kCometDustLeastScale);
    Set(self, image_yscale, Get(self, image_xscale));
    Set(self, alarm, 1.0, 0);
}

void qbl_Object_oCometParticle_Alarm_0(CInstance* self, CInstance* other)
{
    const double scale = Real(Get(self, image_xscale));
    if (RealGt(scale, kCometDustKeptScale))
    {
        Set(self, image_xscale, scale - kCometDustShrink);
        Set(self, image_yscale, Real(Get(self, image_yscale)) - kCometDustShrink);
    }
    else
    {
        Call(instance_destroy, self, other);
    }
    Set(self, alarm, kCometDustTickSteps, 0);
}
