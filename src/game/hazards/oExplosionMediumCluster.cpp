// A small nucleus thrown around a large explosion: random size, it shrinks
// until flat or faded.

#include "game/hazards/Explosion.h"
#include "game/lander/Numbers.h"

void qbl_Object_oExplosionMediumCluster_Create_0(CInstance* self, CInstance* other)
{
    Explosion_Begin(self, Real(Call(fn::random, self, other, 0.75)) + 0.2, true, 7);
}

void qbl_Object_oExplosionMediumCluster_Alarm_0(CInstance* self, CInstance*)
{
    Explosion_StartFading(self);
}

void qbl_Object_oExplosionMediumCluster_Step_0(CInstance* self, CInstance* other)
{
    Explosion_Step(self, other, -0.11, true);
}
