// A piece of slag hurled out by a large explosion.

#include "game/GameUnit.h"
#include "game/hazards/Slag.h"

namespace
{
constexpr SlagKind kKind{6, 3, 3, false, false};
} // namespace

void qbl_Object_oSlagMedium_Create_0(CInstance* self, CInstance* other)
{
    Slag_Create(self, other, kKind);
}

void qbl_Object_oSlagMedium_Step_0(CInstance* self, CInstance* other)
{
    Slag_Step(self, other, kKind);
}

void qbl_Object_oSlagMedium_Other_7(CInstance* self, CInstance* other)
{
    Call(fn::instance_destroy, self, other);
}
