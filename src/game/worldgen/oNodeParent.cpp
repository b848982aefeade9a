// Nodes and choosers leave by their shared timer once their work is done.
#include "game/GameUnit.h"

namespace
{
}

void qbl_Object_oNodeParent_Alarm_11(CInstance* self, CInstance* other)
{
    Call(fn::instance_destroy, self, other);
}
