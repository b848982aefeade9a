// A scan ring that ends every scan and ring once the lander is more than 400
// pixels away; no part of the game makes one.

#include "game/bodies/ScanRing.h"
#include "game/lander/Numbers.h"

namespace
{
const GameVar fadeflag = InstanceVar("fadeflag");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const FunctionNameRecord& distance_to_object = BuiltIn("distance_to_object");
} // namespace

void qbl_Object_oScanRing_Alarm_1(CInstance* self, CInstance*)
{
    ScanRing_Flicker(self);
}

void qbl_Object_oScanRing_Step_0(CInstance* self, CInstance* other)
{
    if (RealGt(Real(Call(distance_to_object, self, other, res::oLander)), 400))
    {
        PutOf(res::oScanRing, fadeflag, 1);
        PutOf(res::oScanRing2, fadeflag, 1);
        WithInstances(self, other, res::oScan, [&] { Call(instance_destroy, self, other); });
    }
    ScanRing_ShowAndFade(self, other);
}
