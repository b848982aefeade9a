// An invisible emitter of slag tail pieces that a damaged lander drops.

#include "game/GameUnit.h"
#include "game/hazards/Slag.h"

void qbl_Object_oSlagTrail_Other_7(CInstance* self, CInstance* other)
{
    Call(fn::instance_destroy, self, other);
}
