// The peaceful aliens' gun turret: quiet, pointing straight out, until the
// aliens turn hostile.

#include "game/GameUnit.h"
#include "game/hazards/GunTurret.h"

namespace
{
constexpr TurretKind kKind{false, 40, -1, -1};
} // namespace

void qbl_Object_oGun_Create_0(CInstance* self, CInstance*)
{
    GunTurret_Create(self);
}

void qbl_Object_oGun_Step_0(CInstance* self, CInstance* other)
{
    GunTurret_Step(self, other, kKind);
}

void qbl_Object_oGun_Alarm_0(CInstance* self, CInstance* other)
{
    GunTurret_Fire(self, other, kKind);
}

void qbl_Object_oGun_Alarm_1(CInstance* self, CInstance* other)
{
    GunTurret_Pulse(self, other, kKind);
}
