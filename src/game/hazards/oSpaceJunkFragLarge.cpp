// A large junk fragment: heavier and bigger; it vanishes when it touches the
// lander, which it leaves unharmed.

#include "game/hazards/JunkFragment.h"

namespace
{
constexpr FragmentKind kKind{8, 0.2};
} // namespace

void qbl_Object_oSpaceJunkFragLarge_Create_0(CInstance* self, CInstance* other)
{
    JunkFragment_Create(self, other, kKind);
}

void qbl_Object_oSpaceJunkFragLarge_Alarm_3(CInstance* self, CInstance*)
{
    JunkFragment_Arm(self);
}
