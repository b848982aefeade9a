// The special end of a side branch: the special node's star system, with
// neither successor nor further branches.

#include "game/worldgen/NodeWalk.h"

namespace
{
}

void qbl_Object_oNodeSpecialEnd_Create_0(CInstance* self, CInstance*)
{
    nodewalk::ArmNode(self, 120, 240);
}

void qbl_Object_oNodeSpecialEnd_Alarm_0(CInstance* self, CInstance* other)
{
    nodewalk::LayOutSpecialSystem(self, other, false);
    Call(fn::instance_destroy, self, other);
}
