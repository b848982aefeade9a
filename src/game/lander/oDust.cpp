// A dust puff thrown up near the ground: it drifts, turns and grows until its
// animation ends.

#include "game/lander/Numbers.h"

namespace
{
const int kDustSprites[] = {res::sDust1, res::sDust2, res::sDust3, res::sDust4,
                            res::sDust5, res::sDust6, res::sDust7};

// A puff starts at this scale and animation speed, drifting at the least
// speed plus a random share of the spread (pixels per step) and turning by a
// random spin from the least up by the spread (degrees per tick); every tick
// it grows by the growth.
constexpr double kPuffScale = 0.25;
constexpr double kPuffAnimationSpeed = 0.25;
constexpr double kPuffLeastSpeed = 0.2;
constexpr double kPuffSpeedSpread = 0.4;
constexpr double kPuffLeastSpin = -1.25;
constexpr double kPuffSpinSpread = 0.25;
constexpr double kPuffGrowth = 0.0375;
constexpr double kPuffTickSteps = 5.0;
} // namespace

void qbl_Object_oDust_Create_0(CInstance* self, CInstance* other)
{
    Set(self, builtin::image_xscale, kPuffScale);
    Set(self, builtin::image_yscale, kPuffScale);
    Set(self, builtin::image_angle, Call(fn::random, self, other, 360));
    Set(self, builtin::direction, Call(fn::random, self, other, 360));
    Set(self, builtin::speed, Real(Call(fn::random, self, other, kPuffSpeedSpread)) + kPuffLeastSpeed);
    Set(self, builtin::image_speed, kPuffAnimationSpeed);
    Put(self, var::rot, Real(Call(fn::random, self, other, kPuffSpinSpread)) + kPuffLeastSpin);
    Set(self, builtin::sprite_index,
        static_cast<double>(kDustSprites[Int(Call(fn::irandom, self, other, 6))]));
    Set(self, builtin::alarm, static_cast<double>(Int(Call(fn::irandom, self, other, 4)) + 1), 0);
}

void qbl_Object_oDust_Alarm_0(CInstance* self, CInstance*)
{
    Set(self, builtin::image_angle, Real(Get(self, builtin::image_angle)) + Num(self, var::rot));
    Set(self, builtin::image_xscale, Real(Get(self, builtin::image_xscale)) + kPuffGrowth);
    Set(self, builtin::image_yscale, Real(Get(self, builtin::image_yscale)) + kPuffGrowth);
    Set(self, builtin::alarm, kPuffTickSteps, 0);
}
