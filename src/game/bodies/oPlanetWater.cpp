// The gravity body of a water planet: it turns like a solid planet; its
// landable land blocks are surface layers of their own.

#include "game/bodies/PlanetBody.h"

void qbl_Object_oPlanetWater_Alarm_0(CInstance* self, CInstance* other)
{
    Planet_Approach(self, other, PlanetBodyKind::Water);
}

void qbl_Object_oPlanetWater_Alarm_11(CInstance* self, CInstance* /*other*/)
{
    Planet_AllowChime(self);
}

void qbl_Object_oPlanetWater_Step_0(CInstance* self, CInstance* /*other*/)
{
    Planet_Turn(self);
}
