// The ring of a landing bonus: it grows from a point and fades out.

#include "game/lander/Numbers.h"

namespace
{
// The ring starts at a point's scale; every step it grows and fades by these
// and is gone once fainter than the least.
constexpr double kBonusRingStartScale = 0.005;
constexpr double kBonusRingGrowth = 0.03;
constexpr double kBonusRingFade = 0.05;
constexpr double kBonusRingLeastAlpha = 0.015;
} // namespace

void qbl_Object_oBonusRing_Create_0(CInstance* self, CInstance*)
{
    Set(self, builtin::image_xscale, kBonusRingStartScale);
    Set(self, builtin::image_yscale, kBonusRingStartScale);
}

void qbl_Object_oBonusRing_Step_0(CInstance* self, CInstance* other)
{
    Set(self, builtin::image_xscale, Real(Get(self, builtin::image_xscale)) + kBonusRingGrowth);
    Set(self, builtin::image_yscale, Real(Get(self, builtin::image_yscale)) + kBonusRingGrowth);
    Set(self, builtin::image_alpha, Real(Get(self, builtin::image_alpha)) - kBonusRingFade);
    if (RealLt(Real(Get(self, builtin::image_alpha)), kBonusRingLeastAlpha))
        Call(fn::instance_destroy, self, other);
}
