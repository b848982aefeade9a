// A black hole's pulse: it starts twelve times its sprite's size, fully
// transparent, and collapses towards the hole while fading in; the first
// touch of the lander in a flight brings the pilot's remark on black holes.

#include "game/lander/Numbers.h"

namespace
{
const GameVar tutblackhole = InstanceVar("tutblackhole");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& image_alpha = BuiltInVar("image_alpha");
const VariableNameRecord& alarm = BuiltInVar("alarm");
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
    Set(self, image_xscale, kPulseStartScale);
    Set(self, image_yscale, kPulseStartScale);
    Set(self, image_alpha, 0.0);
    Set(self, alarm, 1.0, 0);
    Set(self, alarm, 1.0, 1);
}

void qbl_Object_oBlackHolePulse_Alarm_0(CInstance* self, CInstance*)
{
    const double alpha = Real(Get(self, image_alpha));
    if (RealLt(alpha, 1)) Set(self, image_alpha, alpha + kPulseFadeIn);
    Set(self, alarm, kPulseFadeTickSteps, 0);
}

void qbl_Object_oBlackHolePulse_Alarm_1(CInstance* self, CInstance* other)
{
    Set(self, image_xscale, Real(Get(self, image_xscale)) * kPulseScaleKept);
    Set(self, image_yscale, Get(self, image_xscale));
    if (RealLe(Real(Get(self, image_xscale)), kPulseLeastScale)) Call(instance_destroy, self, other);
    Set(self, alarm, kPulseShrinkTickSteps, 1);
}

void qbl_Object_oBlackHolePulse_Collision_15(CInstance* self, CInstance* other)
{
    if (!RealEq(NumOf(res::oController, tutblackhole), 1)) return;
    Run(res::PlayUI, self, other, res::near_black_hole);
    Run(res::DialogFirstBlackHole, self, other);
    PutOf(res::oController, tutblackhole, 0);
}
