// An invisible emitter of slag tail pieces that a damaged lander drops.

#include "game/GameUnit.h"
#include "game/hazards/Slag.h"

namespace
{
constexpr SlagKind kKind{2.5, 1, 1.6, true, false};
} // namespace

void qbl_Object_oSlagTrail_Create_0(CInstance* self, CInstance* other)
{
    Slag_Create(self, other, kKind);
}

void qbl_Object_oSlagTrail_Step_0(CInstance* self, CInstance* other)
{
    Slag_Step(self, other, kKind);
}

void qbl_Object_oSlagTrail_Other_7(CInstance* self, CInstance* other)
{
    Call(fn::instance_destroy, self, other);
}
