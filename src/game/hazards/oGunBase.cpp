// The pedestal of a peaceful gun turret on an alien planet's rim.

#include "game/GameUnit.h"
#include "game/hazards/GunBase.h"

// Each event passes straight to the shared gun base code, so the file keeps no state of its own.
// The number in a collision event picks the object that was met: the lander, a building and a
// bullet each get their own response, while the remaining five share GunBase_HitOnScreen. A new
// kind of hit needs its own collision event here as well as a response there.
void qbl_Object_oGunBase_Create_0(CInstance* self, CInstance*)
{
    GunBase_Create(self);
}

void qbl_Object_oGunBase_Step_0(CInstance* self, CInstance* other)
{
    GunBase_Step(self, other);
}

void qbl_Object_oGunBase_Destroy_0(CInstance* self, CInstance* other)
{
    GunBase_Destroy(self, other);
}

void qbl_Object_oGunBase_Collision_15(CInstance* self, CInstance* other)
{
    GunBase_TouchLander(self, other);
}

void qbl_Object_oGunBase_Collision_109(CInstance* self, CInstance* other)
{
    GunBase_OverlapBuilding(self, other);
}

void qbl_Object_oGunBase_Collision_220(CInstance* self, CInstance* other)
{
    GunBase_HitOnScreen(self, other);
}

void qbl_Object_oGunBase_Collision_223(CInstance* self, CInstance* other)
{
    GunBase_HitOnScreen(self, other);
}

void qbl_Object_oGunBase_Collision_225(CInstance* self, CInstance* other)
{
    GunBase_HitOnScreen(self, other);
}

void qbl_Object_oGunBase_Collision_226(CInstance* self, CInstance* other)
{
    GunBase_HitOnScreen(self, other);
}

void qbl_Object_oGunBase_Collision_409(CInstance* self, CInstance* other)
{
    GunBase_HitByBullet(self, other);
}

void qbl_Object_oGunBase_Collision_418(CInstance* self, CInstance* other)
{
    GunBase_HitOnScreen(self, other);
}
