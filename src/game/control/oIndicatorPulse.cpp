// The ring that pulses out from a planet's edge indicator when the planet
// first comes within scanning distance: it follows the indicator, grows and
// fades for 30 steps.

#include "game/control/GameCompare.h"

namespace
{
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
    Set(self, builtin::image_alpha, kIndicatorPulseAlpha);
    Set(self, builtin::image_xscale, kIndicatorPulseStartScale);
    Set(self, builtin::image_yscale, kIndicatorPulseStartScale);
}

void qbl_Object_oIndicatorPulse_Step_0(CInstance* self, CInstance* other)
{
    const int target = Int(Var(self, var::planet));
    Set(self, builtin::x, GetOf(target, var::xx));
    Set(self, builtin::y, GetOf(target, var::yy));
    Set(self, builtin::image_xscale, Real(Get(self, builtin::image_xscale)) + kIndicatorPulseGrowth);
    Set(self, builtin::image_yscale, Real(Get(self, builtin::image_yscale)) + kIndicatorPulseGrowth);
    Set(self, builtin::image_alpha, Real(Get(self, builtin::image_alpha)) - kIndicatorPulseFade);
    if (Below(Real(Get(self, builtin::image_alpha)), kIndicatorPulseGoneAlpha))
        Call(fn::instance_destroy, self, other);
}
