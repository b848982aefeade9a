// A colony building on a colony planet's rim. Colonies thin themselves out:
// one standing on an olive mountain when it first looks, or touching another
// colony, removes itself.

#include "game/bodies/SurfaceFeature.h"

namespace
{

const FunctionNameRecord& irandom = BuiltIn("irandom");
const FunctionNameRecord& place_meeting = BuiltIn("place_meeting");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& alarm = BuiltInVar("alarm");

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
    Set(self, alarm, Real(Call(irandom, self, other, 19)) + 1, kMountainCheckAlarm);
}

void qbl_Object_oColony_Alarm_11(CInstance* self, CInstance* other)
{
    if (Truth(Call(place_meeting, self, other, Get(self, xVar), Get(self, yVar), res::oOliveMountain)))
        Call(instance_destroy, self, other);
    Set(self, alarm, kSettleSteps, 0);
}

void qbl_Object_oColony_Collision_258(CInstance* self, CInstance* other)
{
    Call(instance_destroy, self, other);
}
