// The Reaver arc turret: it fires whatever global.hostile holds, in red, and
// flashes more often.

#include "game/GameUnit.h"
#include "game/hazards/GunBase.h"

namespace
{
// The turret joins two sets of shared code: the three alarms run the arc turret's volley, fire
// window and pulses, while step, destruction and collisions use the same gun base code as the
// pedestals. This constant holds what sets the kind apart and must reach both the volley and the
// pulses.
constexpr ArcTurretKind kKind{true, res::sGunBulletRed, res::sFirePulseRed, 20};
} // namespace

void qbl_Object_oGunBase2Reaver_Create_0(CInstance* self, CInstance*)
{
    // Create prepares the arc turret only; GunBase_Create, which the pedestals use, is not called
    // here, so a change there does not reach this turret.
    ArcTurret_Create(self);
}

void qbl_Object_oGunBase2Reaver_Alarm_0(CInstance* self, CInstance* other)
{
    ArcTurret_Volley(self, other, kKind);
}

void qbl_Object_oGunBase2Reaver_Alarm_1(CInstance* self, CInstance*)
{
    // The fire window takes no kind, so nothing in kKind can alter it.
    ArcTurret_FireWindow(self);
}

void qbl_Object_oGunBase2Reaver_Alarm_2(CInstance* self, CInstance* other)
{
    ArcTurret_Pulses(self, other, kKind);
}

void qbl_Object_oGunBase2Reaver_Step_0(CInstance* self, CInstance* other)
{
    GunBase_Step(self, other);
}

void qbl_Object_oGunBase2Reaver_Destroy_0(CInstance* self, CInstance* other)
{
    GunBase_Destroy(self, other);
}

void qbl_Object_oGunBase2Reaver_Collision_15(CInstance* self, CInstance* other)
{
    GunBase_TouchLander(self, other);
}

void qbl_Object_oGunBase2Reaver_Collision_109(CInstance* self, CInstance* other)
{
    GunBase_OverlapBuilding(self, other);
}

void qbl_Object_oGunBase2Reaver_Collision_220(CInstance* self, CInstance* other)
{
    GunBase_HitOnScreen(self, other);
}

void qbl_Object_oGunBase2Reaver_Collision_223(CInstance* self, CInstance* other)
{
    GunBase_HitOnScreen(self, other);
}

void qbl_Object_oGunBase2Reaver_Collision_225(CInstance* self, CInstance* other)
{
    GunBase_HitOnScreen(self, other);
}

void qbl_Object_oGunBase2Reaver_Collision_226(CInstance* self, CInstance* other)
{
    GunBase_HitOnScreen(self, other);
}

void qbl_Object_oGunBase2Reaver_Collision_409(CInstance* self, CInstance* other)
{
    GunBase_HitByBullet(self, other);
}

void qbl_Object_oGunBase2Reaver_Collision_418(CInstance* self, CInstance* other)
{
    GunBase_HitOnScreen(self, other);
}
