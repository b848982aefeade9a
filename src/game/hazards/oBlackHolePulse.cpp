// A black hole's pulse: it starts twelve times its sprite's size, fully
// transparent, and collapses towards the hole while fading in; the first
// touch of the lander in a flight brings the pilot's remark on black holes.

#include "game/lander/Numbers.h"

namespace
{
// The pulse starts at this scale; every tick of its first alarm it gains the
// fade-in, every tick of its second it keeps the share of its scale, and
// below the least scale it is gone.
constexpr double kPulseStartScale = 12.0;
constexpr double kPulseFadeIn = 0.025;
constexpr double kPulseFadeTickSteps = 3.0;
constexpr double kPulseScaleKept = 0.975;
constexpr double kPulseLeastScale = 0.05;
constexpr double kPulseShrinkTickSteps = 2.0;
} // namespace

void qbl_Object_oBlackHolePulse_Create_0(CInstance* self, CInstance*)
{
    Set(self, builtin::image_xscale, kPulseStartScale);
    Set(self, builtin::image_yscale, kPulseStartScale);
    Set(self, builtin::image_alpha, 0.0);
    Set(self, builtin::alarm, 1.0, 0);
    Set(self, builtin::alarm, 1.0, 1);
}

void qbl_Object_oBlackHolePulse_Alarm_0(CInstance* self, CInstance*)
{
    const double alpha = Real(Get(self, builtin::image_alpha));
    if (RealLt(alpha, 1)) Set(self, builtin::image_alpha, alpha + kPulseFadeIn);
    Set(self, builtin::alarm, kPulseFadeTickSteps, 0);
}

void qbl_Object_oBlackHolePulse_Alarm_1(CInstance* self, CInstance* other)
{
    Set(self, builtin::image_xscale, Real(Get(self, builtin::image_xscale)) * kPulseScaleKept);
    Set(self, builtin::image_yscale, Get(self, builtin::image_xscale));
    if (RealLe(Real(Get(self, builtin::image_xscale)), kPulseLeastScale))
        Call(fn::instance_destroy, self, other);
    Set(self, builtin::alarm, kPulseShrinkTickSteps, 1);
}

void qbl_Object_oBlackHolePulse_Collision_15(CInstance* self, CInstance* other)
{
    if (!RealEq(NumOf(res::oController, var::tutblackhole), 1)) return;
    Run(res::PlayUI, self, other, res::near_black_hole);
    Run(res::DialogFirstBlackHole, self, other);
    PutOf(res::oController, var::tutblackhole, 0);
}
