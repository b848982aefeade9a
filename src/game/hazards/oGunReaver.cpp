// The Reavers' gun turret: it aims from the start and fires red bullets
// twice as often as the peaceful one.

#include "game/GameUnit.h"
#include "game/hazards/GunTurret.h"

namespace
{
constexpr TurretKind kKind{true, 20, res::sGunBulletRed, res::sFirePulseRed};
} // namespace

void qbl_Object_oGunReaver_Create_0(CInstance* self, CInstance*)
{
    GunTurret_Create(self);
}

void qbl_Object_oGunReaver_Step_0(CInstance* self, CInstance* other)
{
    GunTurret_Step(self, other, kKind);
}

void qbl_Object_oGunReaver_Alarm_0(CInstance* self, CInstance* other)
{
    GunTurret_Fire(self, other, kKind);
}

void qbl_Object_oGunReaver_Alarm_1(CInstance* self, CInstance* other)
{
    GunTurret_Pulse(self, other, kKind);
}
