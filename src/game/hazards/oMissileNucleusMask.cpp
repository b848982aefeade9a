// A missile's blast: all but invisible, it lives two steps, and what it
// touches in that time (the lander, alien ships, gun bases) takes the hit in
// its own collision event.

#include "game/GameUnit.h"

namespace
{
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const VariableNameRecord& image_alpha = BuiltInVar("image_alpha");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& alarm = BuiltInVar("alarm");
} // namespace

void qbl_Object_oMissileNucleusMask_Create_0(CInstance* self, CInstance*)
{
    Set(self, image_alpha, 0.01);
    Set(self, image_xscale, 1.25);
    Set(self, image_yscale, Get(self, image_xscale));
    Set(self, alarm, 2.0, 0);
}

void qbl_Object_oMissileNucleusMask_Alarm_0(CInstance* self, CInstance* other)
{
    Call(instance_destroy, self, other);
}
