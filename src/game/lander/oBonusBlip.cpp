// The blip of a landing bonus: it shrinks and fades for six steps.

#include "game/lander/Numbers.h"

namespace
{
// The blip starts at this scale; every step it shrinks and fades by these
// and is gone below the least scale.
constexpr double kBlipStartScale = 0.3;
constexpr double kBlipShrink = 0.05;
constexpr double kBlipFade = 0.025;
constexpr double kBlipLeastScale = 0.01;
} // namespace

void qbl_Object_oBonusBlip_Create_0(CInstance* self, CInstance*)
{
    Set(self, builtin::image_xscale, kBlipStartScale);
    Set(self, builtin::image_yscale, kBlipStartScale);
}

void qbl_Object_oBonusBlip_Step_0(CInstance* self, CInstance* other)
{
    Set(self, builtin::image_xscale, Real(Get(self, builtin::image_xscale)) - kBlipShrink);
    Set(self, builtin::image_yscale, Real(Get(self, builtin::image_yscale)) - kBlipShrink);
    Set(self, builtin::image_alpha, Real(Get(self, builtin::image_alpha)) - kBlipFade);
    if (RealLt(Real(Get(self, builtin::image_xscale)), kBlipLeastScale))
        Call(fn::instance_destroy, self, other);
}
