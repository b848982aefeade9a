// A muzzle flash: it turns and shrinks every 5 steps until it is gone.

#include "game/lander/Numbers.h"

namespace
{
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const FunctionNameRecord& irandom = BuiltIn("irandom");
const VariableNameRecord& image_angle = BuiltInVar("image_angle");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& alarm = BuiltInVar("alarm");

constexpr double kTurn = 50;     // degrees turned at every shrink
constexpr double kShrink = 0.05; // scale lost at every shrink
constexpr double kGone = 0.05;   // at or below this scale the flash is gone
constexpr double kPeriod = 5;
} // namespace

void qbl_Object_oFirePulse_Create_0(CInstance* self, CInstance* other)
{
    Set(self, image_xscale, 0.35);
    Set(self, image_yscale, 0.35);
    Set(self, alarm, 1.0 + Int(Call(irandom, self, other, 4)), 0);
}

void qbl_Object_oFirePulse_Alarm_0(CInstance* self, CInstance* other)
{
    Set(self, image_angle, Real(Get(self, image_angle)) + kTurn);
    Set(self, image_xscale, Real(Get(self, image_xscale)) - kShrink);
    Set(self, image_yscale, Get(self, image_xscale));
    if (RealLe(Real(Get(self, image_xscale)), kGone)) Call(instance_destroy, self, other);
    Set(self, alarm, kPeriod, 0);
}
