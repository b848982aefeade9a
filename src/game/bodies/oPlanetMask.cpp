// Surface layers turn with their planet and stop shots and junk as a planet
// does. A layer whose planet is gone keeps its last angle.

#include "game/GameUnit.h"
#include "game/bodies/PlanetBody.h"

void qbl_Object_oPlanetMask_Step_0(CInstance* self, CInstance* other)
{
    if (!Truth(Call(fn::instance_exists, self, other, Var(self, var::planet)))) return;
    Set(self, builtin::direction, GetOf(Int(Var(self, var::planet)), builtin::direction));
    Set(self, builtin::image_angle, Get(self, builtin::direction));
}
