// A muzzle flash: it turns and shrinks every 5 steps until it is gone.

#include "game/lander/Numbers.h"

namespace
{
constexpr double kTurn = 50;     // degrees turned at every shrink
constexpr double kShrink = 0.05; // scale lost at every shrink
constexpr double kGone = 0.05;   // at or below this scale the flash is gone
constexpr double kPeriod = 5;
} // namespace

void qbl_Object_oFirePulse_Create_0(CInstance* self, CInstance* other)
{
    Set(self, builtin::image_xscale, 0.35);
    Set(self, builtin::image_yscale, 0.35);
    Set(self, builtin::alarm, 1.0 + Int(Call(fn::irandom, self, other, 4)), 0);
}

void qbl_Object_oFirePulse_Alarm_0(CInstance* self, CInstance* other)
{
    Set(self, builtin::image_angle, Real(Get(self, builtin::image_angle)) + kTurn);
    Set(self, builtin::image_xscale, Real(Get(self, builtin::image_xscale)) - kShrink);
    Set(self, builtin::image_yscale, Get(self, builtin::image_xscale));
    if (RealLe(Real(Get(self, builtin::image_xscale)), kGone)) Call(fn::instance_destroy, self, other);
    Set(self, builtin::alarm, kPeriod, 0);
}
