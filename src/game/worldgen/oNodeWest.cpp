// The left side node of a special system: an ordinary place on itself and an
// end node further out to the left.

#include "game/worldgen/NodeWalk.h"

void qbl_Object_oNodeWest_Create_0(CInstance* self, CInstance* other)
{
    nodewalk::SideNodeCreate(self, other, 165);
}

void qbl_Object_oNodeWest_Alarm_0(CInstance* self, CInstance* other)
{
    nodewalk::SideNodeAlarm(self, other);
}
