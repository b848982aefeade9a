// A missile's fireball: it shrinks fast and fades over its last steps.

#include "game/GameUnit.h"
#include "game/hazards/Explosion.h"

void qbl_Object_oMissileNucleus_Create_0(CInstance* self, CInstance*)
{
    Explosion_Begin(self, 1.25, true, 7);
}

void qbl_Object_oMissileNucleus_Alarm_0(CInstance* self, CInstance*)
{
    Explosion_StartFading(self);
}

void qbl_Object_oMissileNucleus_Step_0(CInstance* self, CInstance* other)
{
    Explosion_Step(self, other, -0.15, true);
}
