// The ring that marks an acquired resource or a rescued colony: it grows and
// fades every second step.

#include "game/lander/Numbers.h"

namespace
{
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& image_alpha = BuiltInVar("image_alpha");
const VariableNameRecord& alarm = BuiltInVar("alarm");
} // namespace

void qbl_Object_oPlanetRing_Create_0(CInstance* self, CInstance*)
{
    Set(self, alarm, 1.0, 0);
}

void qbl_Object_oPlanetRing_Alarm_0(CInstance* self, CInstance* other)
{
    Set(self, image_xscale, Real(Get(self, image_xscale)) + 0.5);
    Set(self, image_yscale, Real(Get(self, image_yscale)) + 0.5);
    Set(self, image_alpha, Real(Get(self, image_alpha)) - 0.04);
    Set(self, alarm, 2.0, 0);
    if (RealLt(Real(Get(self, image_alpha)), 0.015)) Call(instance_destroy, self, other);
}
