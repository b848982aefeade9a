// The event of many objects whose whole work is to remove the instance (a
// collision, an alarm, leaving the room, an animation's end): their events
// share this routine through the manifest.

#include "game/GameUnit.h"

void DestroySelf(CInstance* self, CInstance* other)
{
    Call(fn::instance_destroy, self, other);
}
