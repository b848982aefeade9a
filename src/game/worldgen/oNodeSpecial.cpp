// A special node of the main chain: a whole star system around itself, a
// plain successor 3400 pixels on while it is low enough, and on the sun and
// black-hole systems side branches to the left and the right.

#include "game/control/GameCompare.h"
#include "game/worldgen/NodeWalk.h"

namespace
{
using namespace nodewalk;

constexpr double kLastSuccessorLine = 6500;

} // namespace

void qbl_Object_oNodeSpecial_Create_0(CInstance* self, CInstance* other)
{
    Keep(self, var::planetdir, ChainDirection(self, other, 45, 90));
    Keep(self, var::planetdist, 3400);
    ArmNode(self, 120, 240);
}

void qbl_Object_oNodeSpecial_Alarm_0(CInstance* self, CInstance* other)
{
    if (Above(Real(Get(self, builtin::y)), kLastSuccessorLine)) CreateSuccessor(self, other, res::oNode);
    LayOutSpecialSystem(self, other, true);
    Call(fn::instance_destroy, self, other);
}
