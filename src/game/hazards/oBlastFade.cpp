// The faint blast of a large explosion: it grows slowly and fades late.

#include "game/GameUnit.h"
#include "game/hazards/Explosion.h"

void qbl_Object_oBlastFade_Create_0(CInstance* self, CInstance*)
{
    FaintBlast_Begin(self, 1.5);
}

void qbl_Object_oBlastFade_Alarm_0(CInstance* self, CInstance*)
{
    FaintBlast_StartFading(self);
}
