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

void qbl_Object_oSpaceJunkFrag_Alarm_0(CInstance* self, CInstance* other)
{
    JunkFragment_ViewCheck(self, other);
}

void qbl_Object_oSpaceJunkFrag_Alarm_1(CInstance* self, CInstance* other)
{
    JunkFragment_GravityTick(self, other);
}

void qbl_Object_oSpaceJunkFrag_Alarm_3(CInstance* self, CInstance*)
{
    JunkFragment_Arm(self);
}

void qbl_Object_oSpaceJunkFrag_Collision_233(CInstance* self, CInstance* other)
{
    JunkFragment_Vanish(self, other);
}

void qbl_Object_oSpaceJunkFrag_Collision_226(CInstance* self, CInstance* other)
{
    JunkFragment_Vanish(self, other);
}

void qbl_Object_oSpaceJunkFrag_Collision_212(CInstance* self, CInstance* other)
{
    JunkFragment_Vanish(self, other);
}

void qbl_Object_oSpaceJunkFrag_Collision_229(CInstance* self, CInstance* other)
{
    JunkFragment_StrikePlanet(self, other);
}

void qbl_Object_oSpaceJunkFrag_Collision_232(CInstance* self, CInstance* other)
{
    JunkFragment_StrikePlanet(self, other);
}
