// A missile's blast: all but invisible, it lives two steps, and what it
// touches in that time (the lander, alien ships, gun bases) takes the hit in
// its own collision event.

#include "game/GameUnit.h"

void qbl_Object_oMissileNucleusMask_Create_0(CInstance* self, CInstance*)
{
    Set(self, builtin::image_alpha, 0.01);
    Set(self, builtin::image_xscale, 1.25);
    Set(self, builtin::image_yscale, Get(self, builtin::image_xscale));
    Set(self, builtin::alarm, 2.0, 0);
}
