// A large node of the main chain: an asteroid belt with up to one cold and
// one hot resource planet beside it, and a plain successor 2500 to 2840
// pixels on while it is low enough.

#include "game/control/GameCompare.h"
#include "game/worldgen/NodeWalk.h"

namespace
{
using namespace nodewalk;

constexpr double kLastSuccessorLine = 6000;

} // namespace

void qbl_Object_oNodeLarge_Create_0(CInstance* self, CInstance* other)
{
    Keep(self, var::planetdir, ChainDirection(self, other, 45, 90));
    Keep(self, var::planetdist, 2500 + Random(self, other, 340));
    ArmNode(self, 120, 240);
}

void qbl_Object_oNodeLarge_Alarm_0(CInstance* self, CInstance* other)
{
    if (Above(Real(Get(self, builtin::y)), kLastSuccessorLine)) CreateSuccessor(self, other, res::oNode);
    LayOutLargeSystem(self, other, 1300);
    Call(fn::instance_destroy, self, other);
}
