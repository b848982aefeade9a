// The four rings a planet throws around itself when it opens its scan: they
// flicker, stay lit, and fade out a second after they were made.

#include "game/bodies/ScanRing.h"
#include "game/lander/Numbers.h"

namespace
{
constexpr double kSteadyFlicker = 5;
constexpr double kFadePerStep = 0.025; // of the alpha, 0 to 1
constexpr double kGoneAlpha = 0.05;
} // namespace

void ScanRing_Flicker(CInstance* self)
{
    if (!RealLt(Num(self, var::flicker), kSteadyFlicker)) return;
    Set(self, builtin::alarm, Num(self, var::flicker), 1);
    if (RealEq(Num(self, var::vis), 1))
    {
        Put(self, var::vis, 0);
        return;
    }
    Put(self, var::vis, 1);
    Put(self, var::flicker, Num(self, var::flicker) + 1);
}

void ScanRing_ShowAndFade(CInstance* self, CInstance* other)
{
    const bool lit = !RealLt(Num(self, var::flicker), kSteadyFlicker) || RealEq(Num(self, var::vis), 1);
    Set(self, builtin::visible, lit ? 1.0 : 0.0);
    if (!RealEq(Num(self, var::fadeflag), 1)) return;
    Set(self, builtin::image_alpha, Real(Get(self, builtin::image_alpha)) - kFadePerStep);
    if (RealLt(Real(Get(self, builtin::image_alpha)), kGoneAlpha)) Call(fn::instance_destroy, self, other);
}

void qbl_Object_oScanRing2_Alarm_1(CInstance* self, CInstance*)
{
    ScanRing_Flicker(self);
}

void qbl_Object_oScanRing2_Alarm_2(CInstance* self, CInstance*)
{
    Put(self, var::fadeflag, 1);
}
