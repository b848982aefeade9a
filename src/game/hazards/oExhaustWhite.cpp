// The white puff of a missile's exhaust, smaller and quicker to go.

#include "game/GameUnit.h"
#include "game/hazards/ExhaustPuff.h"

namespace
{
constexpr PuffKind kKind{0.25, 0.22, 0.15};
} // namespace

void qbl_Object_oExhaustWhite_Create_0(CInstance* self, CInstance* other)
{
    ExhaustPuff_Create(self, other, kKind);
}

void qbl_Object_oExhaustWhite_Alarm_0(CInstance* self, CInstance* other)
{
    ExhaustPuff_Shrink(self, other, kKind);
}

void qbl_Object_oExhaustWhite_Other_7(CInstance* self, CInstance*)
{
    ExhaustPuff_HoldLastFrame(self);
}
