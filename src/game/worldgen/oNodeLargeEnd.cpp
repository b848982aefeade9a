// The belt end of a side branch: the large node's belt system, its resource
// planets a little closer in, and no successor.

#include "game/worldgen/NodeWalk.h"

namespace
{
}

void qbl_Object_oNodeLargeEnd_Create_0(CInstance* self, CInstance*)
{
    nodewalk::ArmNode(self, 120, 240);
}

void qbl_Object_oNodeLargeEnd_Alarm_0(CInstance* self, CInstance* other)
{
    nodewalk::LayOutLargeSystem(self, other, 1200);
    Call(fn::instance_destroy, self, other);
}
