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
} // namespace

void qbl_Object_oDust_Create_0(CInstance* self, CInstance* other)
{
    Set(self, image_xscale, 0.25);
    Set(self, image_yscale, 0.25);
    Set(self, image_angle, Call(randomBuiltIn, self, other, 360));
    Set(self, direction, Call(randomBuiltIn, self, other, 360));
    Set(self, speed, Real(Call(randomBuiltIn, self, other, 0.4)) + 0.2);
    Set(self, image_speed, 0.25);
    Put(self, rot, Real(Call(randomBuiltIn, self, other, 0.25)) - 1.25);
    Set(self, sprite_index, static_cast<double>(kDustSprites[Int(Call(irandom, self, other, 6))]));
    Set(self, alarm, static_cast<double>(Int(Call(irandom, self, other, 4)) + 1), 0);
}

void qbl_Object_oDust_Alarm_0(CInstance* self, CInstance*)
{
    Set(self, image_angle, Real(Get(self, image_angle)) + Num(self, rot));
    Set(self, image_xscale, Real(Get(self, image_xscale)) + 0.0375);
    Set(self, image_yscale, Real(Get(self, image_yscale)) + 0.0375);
    Set(self, alarm, 5.0, 0);
}

void qbl_Object_oDust_Other_7(CInstance* self, CInstance* other)
{
    Call(instance_destroy, self, other);
}
