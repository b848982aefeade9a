// The two markers whose existence tells the world that the lander gathers a
// planet's resource (oGathering) or stands on Planet X while it grows
// (oGrowing). Each ends once the lander lifts off or is gone.

#include "game/lander/Numbers.h"

namespace
{
void EndWhenLanderLifts(CInstance* self, CInstance* other)
{
    if (!Truth(Call(fn::instance_exists, self, other, res::oLander)) ||
        RealEq(NumOf(res::oLander, var::landed), 0))
        Call(fn::instance_destroy, self, other);
}
} // namespace

void qbl_Object_oGathering_Step_0(CInstance* self, CInstance* other)
{
    EndWhenLanderLifts(self, other);
}

void qbl_Object_oGrowing_Step_0(CInstance* self, CInstance* other)
{
    EndWhenLanderLifts(self, other);
}
