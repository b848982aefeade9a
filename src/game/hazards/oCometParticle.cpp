// Comet dust: a particle stays where the comet dropped it and shrinks away.

#include "game/lander/Numbers.h"

namespace
{
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const FunctionNameRecord& randomBuiltIn = BuiltIn("random");
const VariableNameRecord& image_xscale = BuiltInVar("image_xscale");
const VariableNameRecord& image_yscale = BuiltInVar("image_yscale");
const VariableNameRecord& alarm = BuiltInVar("alarm");
} // namespace

void qbl_Object_oCometParticle_Create_0(CInstance* self, CInstance* other)
{
    Set(self, image_xscale, Real(Call(randomBuiltIn, self, other, 0.4)) + 0.01);
    Set(self, image_yscale, Get(self, image_xscale));
    Set(self, alarm, 1.0, 0);
}

void qbl_Object_oCometParticle_Alarm_0(CInstance* self, CInstance* other)
{
    const double scale = Real(Get(self, image_xscale));
    if (RealGt(scale, 0.025))
    {
        Set(self, image_xscale, scale - 0.01);
        Set(self, image_yscale, Real(Get(self, image_yscale)) - 0.01);
    }
    else
    {
        Call(instance_destroy, self, other);
    }
    Set(self, alarm, 2.0, 0);
}
