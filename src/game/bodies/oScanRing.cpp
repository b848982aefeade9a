// A scan ring that ends every scan and ring once the lander is more than 400
// pixels away; no part of the game makes one.

#include "game/bodies/ScanRing.h"
#include "game/lander/Numbers.h"

namespace
{
constexpr double kScanEndDistance = 400; // px from the lander
} // namespace

void qbl_Object_oScanRing_Alarm_1(CInstance* self, CInstance*)
{
    ScanRing_Flicker(self);
}

void qbl_Object_oScanRing_Step_0(CInstance* self, CInstance* other)
{
    if (RealGt(Real(Call(fn::distance_to_object, self, other, res::oLander)), kScanEndDistance))
    {
        PutOf(res::oScanRing, var::fadeflag, 1);
        PutOf(res::oScanRing2, var::fadeflag, 1);
        WithInstances(self, other, res::oScan, [&] { Call(fn::instance_destroy, self, other); });
    }
    ScanRing_ShowAndFade(self, other);
}
