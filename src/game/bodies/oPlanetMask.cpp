// Surface layers turn with their planet and stop shots and junk as a planet
// does. A layer whose planet is gone keeps its last angle.

#include "game/GameUnit.h"
#include "game/bodies/PlanetBody.h"

namespace
{
const GameVar planet = InstanceVar("planet");
const FunctionNameRecord& instance_exists = BuiltIn("instance_exists");
const VariableNameRecord& direction = BuiltInVar("direction");
const VariableNameRecord& image_angle = BuiltInVar("image_angle");
} // namespace

void qbl_Object_oPlanetMask_Step_0(CInstance* self, CInstance* other)
{
    if (!Truth(Call(instance_exists, self, other, Var(self, planet)))) return;
    Set(self, direction, GetOf(Int(Var(self, planet)), direction));
    Set(self, image_angle, Get(self, direction));
}

void qbl_Object_oPlanetMask_Collision_223(CInstance* self, CInstance* other)
{
    Planet_BreakJunk(self, other);
}

void qbl_Object_oPlanetMask_Collision_409(CInstance* self, CInstance* other)
{
    Planet_StopShot(self, other);
}
