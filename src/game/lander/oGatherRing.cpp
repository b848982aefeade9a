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
    Set(self, image_xscale, kGatherRingStartScale);
    Set(self, image_yscale, kGatherRingStartScale);
    Set(self, image_alpha, 0.0);
    Set(self, alarm, 1.0, 0);
}

void qbl_Object_oGatherRing_Alarm_0(CInstance* self, CInstance* other)
{
    Set(self, image_xscale, Real(Get(self, image_xscale)) - kGatherRingShrink);
    Set(self, image_yscale, Real(Get(self, image_yscale)) - kGatherRingShrink);
    if (RealLe(Real(Get(self, image_xscale)), kGatherRingLeastScale)) Call(instance_destroy, self, other);
    if (RealLt(Real(Get(self, image_alpha)), 1))
        Set(self, image_alpha, Real(Get(self, image_alpha)) + kGatherRingFadeIn);
    if (Truth(Call(instance_exists, self, other, res::oLander)))
    {
        Set(self, xVar, GetOf(res::oLander, xVar));
        Set(self, yVar, GetOf(res::oLander, yVar));
    }
    Set(self, alarm, kGatherRingTickSteps, 0);
}
