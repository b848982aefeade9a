// A smaller invisible emitter of slag tail pieces, dropped by junk and asteroids.

#include "game/GameUnit.h"
#include "game/hazards/Slag.h"

namespace
{
constexpr SlagKind kKind{2.5, 1, 1, true, true};
} // namespace

void qbl_Object_oSlagTrailSmall_Create_0(CInstance* self, CInstance* other)
{
    Slag_Create(self, other, kKind);
}

void qbl_Object_oSlagTrailSmall_Step_0(CInstance* self, CInstance* other)
{
    Slag_Step(self, other, kKind);
}

void qbl_Object_oSlagTrailSmall_Other_7(CInstance* self, CInstance* other)
{
    Call(fn::instance_destroy, self, other);
}
