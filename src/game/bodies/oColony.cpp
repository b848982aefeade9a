// A colony building on a colony planet's rim. Colonies thin themselves out:
// one standing on an olive mountain when it first looks, or touching another
// colony, removes itself.

#include "game/bodies/SurfaceFeature.h"

namespace
{
constexpr int kMountainCheckAlarm = 11;
// The rim-following pauses this long after the mountain check.
constexpr double kSettleSteps = 20;

} // namespace

void qbl_Object_oColony_Create_0(CInstance* self, CInstance* other)
{
    PickSprite(self, other,
               {res::sColony1, res::sColony2, res::sColony3, res::sColony4, res::sColony5, res::sColony6,
                res::sColony7, res::sColony8, res::sColony9, res::sColony10, res::sColony11, res::sColony12,
                res::sColony13, res::sColony14});
    Set(self, builtin::alarm, Real(Call(fn::irandom, self, other, 19)) + 1, kMountainCheckAlarm);
}

void qbl_Object_oColony_Alarm_11(CInstance* self, CInstance* other)
{
    if (Truth(Call(fn::place_meeting, self, other, Get(self, builtin::x), Get(self, builtin::y),
                   res::oOliveMountain)))
        Call(fn::instance_destroy, self, other);
    Set(self, builtin::alarm, kSettleSteps, 0);
}
