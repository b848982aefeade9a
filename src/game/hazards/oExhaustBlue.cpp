// The blue puff of a missile's exhaust, the larger of the two.

#include "game/GameUnit.h"
#include "game/hazards/ExhaustPuff.h"

namespace
{
constexpr PuffKind kKind{0.35, 0.3, 0.1};
} // namespace

void qbl_Object_oExhaustBlue_Create_0(CInstance* self, CInstance* other)
{
    ExhaustPuff_Create(self, other, kKind);
}

void qbl_Object_oExhaustBlue_Alarm_0(CInstance* self, CInstance* other)
{
    ExhaustPuff_Shrink(self, other, kKind);
}

void qbl_Object_oExhaustBlue_Other_7(CInstance* self, CInstance*)
{
    ExhaustPuff_HoldLastFrame(self);
}
