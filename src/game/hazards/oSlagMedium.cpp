// A piece of slag hurled out by a large explosion.

#include "game/GameUnit.h"
#include "game/hazards/Slag.h"

void qbl_Object_oSlagMedium_Other_7(CInstance* self, CInstance* other)
{
    Call(fn::instance_destroy, self, other);
}
