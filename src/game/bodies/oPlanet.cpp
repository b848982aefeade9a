// The gravity body of a solid planet: invisible, it carries the planet record
// and the collision disc; its art is separate instances.

#include "game/bodies/PlanetBody.h"

void qbl_Object_oPlanet_Alarm_0(CInstance* self, CInstance* other)
{
    Planet_Approach(self, other, PlanetBodyKind::Solid);
}

void qbl_Object_oPlanet_Alarm_11(CInstance* self, CInstance* /*other*/)
{
    Planet_AllowChime(self);
}

void qbl_Object_oPlanet_Step_0(CInstance* self, CInstance* /*other*/)
{
    Planet_Turn(self);
}
