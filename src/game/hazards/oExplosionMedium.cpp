// The large explosion's blast: it swells and fades.

#include "game/GameUnit.h"
#include "game/hazards/Explosion.h"

// Its events pass the instance to the shared explosion code; the positive step amount makes it
// swell where the nuclei shrink.
void qbl_Object_oExplosionMedium_Create_0(CInstance* self, CInstance*)
{
    Explosion_Begin(self, 0.185, true, 10);
}

void qbl_Object_oExplosionMedium_Alarm_0(CInstance* self, CInstance*)
{
    Explosion_StartFading(self);
}

void qbl_Object_oExplosionMedium_Step_0(CInstance* self, CInstance* other)
{
    Explosion_Step(self, other, 0.075, false);
}
