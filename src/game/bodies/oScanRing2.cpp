// The four rings a planet throws around itself when it opens its scan: they
// flicker, stay lit, and fade out a second after they were made.

#include "game/bodies/ScanRing.h"
#include "game/lander/Numbers.h"

namespace
{
const GameVar vis = InstanceVar("vis");
const GameVar flicker = InstanceVar("flicker");
const GameVar fadeflag = InstanceVar("fadeflag");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const VariableNameRecord& alarm = BuiltInVar("alarm");
const VariableNameRecord& visible = BuiltInVar("visible");
const VariableNameRecord& image_alpha = BuiltInVar("image_alpha");

constexpr double kSteadyFlicker = 5;
} // namespace

void ScanRing_Flicker(CInstance* self)
{
    if (!RealLt(Num(self, flicker), kSteadyFlicker)) return;
    Set(self, alarm, Num(self, flicker), 1);
    if (RealEq(Num(self, vis), 1))
    {
        Put(self, vis, 0);
        return;
    }
    Put(self, vis, 1);
    Put(self, flicker, Num(self, flicker) + 1);
}

void ScanRing_ShowAndFade(CInstance* self, CInstance* other)
{
    const bool lit = !RealLt(Num(self, flicker), kSteadyFlicker) || RealEq(Num(self, vis), 1);
    Set(self, visible, lit ? 1.0 : 0.0);
    if (!RealEq(Num(self, fadeflag), 1)) return;
    Set(self, image_alpha, Real(Get(self, image_alpha)) - 0.025);
    if (RealLt(Real(Get(self, image_alpha)), 0.05)) Call(instance_destroy, self, other);
}

void qbl_Object_oScanRing2_Alarm_1(CInstance* self, CInstance*)
{
    ScanRing_Flicker(self);
}

void qbl_Object_oScanRing2_Alarm_2(CInstance* self, CInstance*)
{
    Put(self, fadeflag, 1);
}

void qbl_Object_oScanRing2_Step_0(CInstance* self, CInstance* other)
{
    ScanRing_ShowAndFade(self, other);
}
