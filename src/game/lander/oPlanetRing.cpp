// The ring that marks an acquired resource or a rescued colony: it grows and
// fades every second step.

#include "game/lander/Numbers.h"

namespace
{
// Every tick the ring grows and fades by these; it is gone once fainter than
// the least.
constexpr double kPlanetRingGrowth = 0.5;
constexpr double kPlanetRingFade = 0.04;
constexpr double kPlanetRingLeastAlpha = 0.015;
constexpr double kPlanetRingTickSteps = 2.0;
} // namespace

void qbl_Object_oPlanetRing_Create_0(CInstance* self, CInstance*)
{
    Set(self, builtin::alarm, 1.0, 0);
}

void qbl_Object_oPlanetRing_Alarm_0(CInstance* self, CInstance* other)
{
    Set(self, builtin::image_xscale, Real(Get(self, builtin::image_xscale)) + kPlanetRingGrowth);
    Set(self, builtin::image_yscale, Real(Get(self, builtin::image_yscale)) + kPlanetRingGrowth);
    Set(self, builtin::image_alpha, Real(Get(self, builtin::image_alpha)) - kPlanetRingFade);
    Set(self, builtin::alarm, kPlanetRingTickSteps, 0);
    if (RealLt(Real(Get(self, builtin::image_alpha)), kPlanetRingLeastAlpha))
        Call(fn::instance_destroy, self, other);
}
