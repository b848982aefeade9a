// A dust puff thrown up near the ground: it drifts, turns and grows until its
// animation ends.

#include "game/lander/Numbers.h"

namespace
{
const GameVar rot = InstanceVar("rot");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const FunctionNameRecord& randomBuiltIn = BuiltIn("random");
const FunctionNameRecord& irandom = BuiltIn("irandom");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& image_angle = BuiltInVar("image_angle");
const VariableNameRecord& image_speed = BuiltInVar("image_speed");
const VariableNameRecord& sprite_index = BuiltInVar("sprite_index");
const VariableNameRecord& direction = BuiltInVar("direction");
const VariableNameRecord& speed = BuiltInVar("speed");
const VariableNameRecord& alarm = BuiltInVar("alarm");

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
    Set(self, image_xscale, kPuffScale);
    Set(self, image_yscale, kPuffScale);
    Set(self, image_angle, Call(randomBuiltIn, self, other, 360));
    Set(self, direction, Call(randomBuiltIn, self, other, 360));
    Set(self, speed, Real(Call(randomBuiltIn, self, other, kPuffSpeedSpread)) + kPuffLeastSpeed);
    Set(self, image_speed, kPuffAnimationSpeed);
    Put(self, rot, Real(Call(randomBuiltIn, self, other, kPuffSpinSpread)) + kPuffLeastSpin);
    Set(self, sprite_index, static_cast<double>(kDustSprites[Int(Call(irandom, self, other, 6))]));
    Set(self, alarm, static_cast<double>(Int(Call(irandom, self, other, 4)) + 1), 0);
}

void qbl_Object_oDust_Alarm_0(CInstance* self, CInstance*)
{
    Set(self, image_angle, Real(Get(self, image_angle)) + Num(self, rot));
    Set(self, image_xscale, Real(Get(self, image_xscale)) + kPuffGrowth);
    Set(self, image_yscale, Real(Get(self, image_yscale)) + kPuffGrowth);
    Set(self, alarm, kPuffTickSteps, 0);
}

void qbl_Object_oDust_Other_7(CInstance* self, CInstance* other)
{
    Call(instance_destroy, self, other);
}
