// The right side node of a special system: an ordinary place on itself and
// an end node further out to the right (345 to 375 degrees, past 360 the
// same as the angle less 360).

#include "game/worldgen/NodeWalk.h"

void qbl_Object_oNodeEast_Create_0(CInstance* self, CInstance* other)
{
    nodewalk::SideNodeCreate(self, other, 345);
}

void qbl_Object_oNodeEast_Alarm_0(CInstance* self, CInstance* other)
{
    nodewalk::SideNodeAlarm(self, other);
}
