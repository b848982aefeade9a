// The ring that pulses out from a planet's edge indicator when the planet
// first comes within scanning distance: it follows the indicator, grows and
// fades for 30 steps.

#include "game/control/GameCompare.h"

namespace
{
const GameVar planet = InstanceVar("planet");
const GameVar xx = InstanceVar("xx");
const GameVar yy = InstanceVar("yy");
const VariableNameRecord& x = BuiltInVar("x");
const VariableNameRecord& y = BuiltInVar("y");
const VariableNameRecord& image_alpha = BuiltInVar("image_alpha");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");

// The pulse starts at this opacity and a point's scale; every step it grows
// and fades by these, and is gone below the least opacity.
constexpr double kIndicatorPulseAlpha = 0.75;
constexpr double kIndicatorPulseStartScale = 0.005;
constexpr double kIndicatorPulseGrowth = 0.08;
constexpr double kIndicatorPulseFade = 0.025;
constexpr double kIndicatorPulseGoneAlpha = 0.01;
} // namespace

void qbl_Object_oIndicatorPulse_Create_0(CInstance* self, CInstance*)
{
    Set(self, image_alpha, kIndicatorPulseAlpha);
    Set(self, image_xscale, kIndicatorPulseStartScale);
    Set(self, image_yscale, kIndicatorPulseStartScale);
}

void qbl_Object_oIndicatorPulse_Step_0(CInstance* self, CInstance* other)
{
    const int target = Int(Var(self, planet));
    Set(self, x, GetOf(target, xx));
    Set(self, y, GetOf(target, yy));
    Set(self, image_xscale, Real(Get(self, image_xscale)) + kIndicatorPulseGrowth);
    Set(self, image_yscale, Real(Get(self, image_yscale)) + kIndicatorPulseGrowth);
    Set(self, image_alpha, Real(Get(self, image_alpha)) - kIndicatorPulseFade);
    if (Below(Real(Get(self, image_alpha)), kIndicatorPulseGoneAlpha)) Call(instance_destroy, self, other);
}
