// The ring that marks an acquired resource or a rescued colony: it grows and
// fades every second step.

#include "game/lander/Numbers.h"

namespace
{
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& image_alpha = BuiltInVar("image_alpha");
const VariableNameRecord& alarm = BuiltInVar("alarm");

// Every tick the ring grows and fades by these; it is gone once fainter than
// the least.
constexpr double kPlanetRingGrowth = 0.5;
constexpr double kPlanetRingFade = 0.04;
constexpr double kPlanetRingLeastAlpha = 0.015;
constexpr double kPlanetRingTickSteps = 2.0;
} // namespace

void qbl_Object_oPlanetRing_Create_0(CInstance* self, CInstance*)
{
    Set(self, alarm, 1.0, 0);
}

void qbl_Object_oPlanetRing_Alarm_0(CInstance* self, CInstance* other)
{
    Set(self, image_xscale, Real(Get(self, image_xscale)) + kPlanetRingGrowth);
    Set(self, image_yscale, Real(Get(self, image_yscale)) + kPlanetRingGrowth);
    Set(self, image_alpha, Real(Get(self, image_alpha)) - kPlanetRingFade);
    Set(self, alarm, kPlanetRingTickSteps, 0);
    if (RealLt(Real(Get(self, image_alpha)), kPlanetRingLeastAlpha)) Call(instance_destroy, self, other);
}
