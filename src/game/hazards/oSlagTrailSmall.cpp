// A smaller invisible emitter of slag tail pieces, dropped by junk and asteroids.

#include "game/GameUnit.h"
#include "game/hazards/Slag.h"

void qbl_Object_oSlagTrailSmall_Other_7(CInstance* self, CInstance* other)
{
    Call(fn::instance_destroy, self, other);
}
