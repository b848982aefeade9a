// The faint blast of a small explosion: it grows slowly and fades late.

#include "game/GameUnit.h"
#include "game/hazards/Explosion.h"

void qbl_Object_oBlastFadeSmall_Create_0(CInstance* self, CInstance*)
{
    FaintBlast_Begin(self, 1);
}

void qbl_Object_oBlastFadeSmall_Alarm_0(CInstance* self, CInstance*)
{
    FaintBlast_StartFading(self);
}
