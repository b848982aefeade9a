// The pedestal of a Reaver gun turret; it behaves as the peaceful one.

#include "game/GameUnit.h"
#include "game/hazards/GunBase.h"

// Creation, step, destruction and every collision go to the same shared functions as the peaceful
// pedestal, with no kind passed to tell the two apart. A change to the shared gun base code
// therefore alters both pedestals, and a difference meant for this one must be made in its own
// handlers. Five of the collision events share one response; the lander, buildings and bullets
// have their own.
void qbl_Object_oGunBaseReaver_Create_0(CInstance* self, CInstance*)
{
    GunBase_Create(self);
}

void qbl_Object_oGunBaseReaver_Step_0(CInstance* self, CInstance* other)
{
    GunBase_Step(self, other);
}

void qbl_Object_oGunBaseReaver_Destroy_0(CInstance* self, CInstance* other)
{
    GunBase_Destroy(self, other);
}

void qbl_Object_oGunBaseReaver_Collision_15(CInstance* self, CInstance* other)
{
    GunBase_TouchLander(self, other);
}

void qbl_Object_oGunBaseReaver_Collision_109(CInstance* self, CInstance* other)
{
    GunBase_OverlapBuilding(self, other);
}

void qbl_Object_oGunBaseReaver_Collision_220(CInstance* self, CInstance* other)
{
    GunBase_HitOnScreen(self, other);
}

void qbl_Object_oGunBaseReaver_Collision_223(CInstance* self, CInstance* other)
{
    GunBase_HitOnScreen(self, other);
}

void qbl_Object_oGunBaseReaver_Collision_225(CInstance* self, CInstance* other)
{
    GunBase_HitOnScreen(self, other);
}

void qbl_Object_oGunBaseReaver_Collision_226(CInstance* self, CInstance* other)
{
    GunBase_HitOnScreen(self, other);
}

void qbl_Object_oGunBaseReaver_Collision_409(CInstance* self, CInstance* other)
{
    GunBase_HitByBullet(self, other);
}

void qbl_Object_oGunBaseReaver_Collision_418(CInstance* self, CInstance* other)
{
    GunBase_HitOnScreen(self, other);
}
