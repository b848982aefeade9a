// The small explosion's nucleus: it shrinks and fades.

#include "game/GameUnit.h"
#include "game/hazards/Explosion.h"

// Its events pass the instance to the shared explosion code; the negative step amount makes it
// shrink where the blast layer swells.
void qbl_Object_oExplosionSmallNucleus_Create_0(CInstance* self, CInstance*)
{
    Explosion_Begin(self, 0.675, true, 7);
}

void qbl_Object_oExplosionSmallNucleus_Alarm_0(CInstance* self, CInstance*)
{
    Explosion_StartFading(self);
}

void qbl_Object_oExplosionSmallNucleus_Step_0(CInstance* self, CInstance* other)
{
    Explosion_Step(self, other, -0.066, false);
}
