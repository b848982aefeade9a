// A small junk fragment: it passes through the lander.

#include "game/hazards/JunkFragment.h"

namespace
{
constexpr FragmentKind kKind{5, 0.12};
} // namespace

void qbl_Object_oSpaceJunkFrag_Create_0(CInstance* self, CInstance* other)
{
    JunkFragment_Create(self, other, kKind);
}

void qbl_Object_oSpaceJunkFrag_Alarm_3(CInstance* self, CInstance*)
{
    JunkFragment_Arm(self);
}
