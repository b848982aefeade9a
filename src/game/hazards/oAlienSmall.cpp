// The peaceful aliens' small ship: it fires pairs of bullets at a lander on
// its line of fire once the aliens are hostile.

#include "game/GameUnit.h"
#include "game/hazards/AlienShip.h"

namespace
{
constexpr AlienKind kKind{0.2, false, true, 2, 3.5, 2, 3.5, 30, 0};
} // namespace

void qbl_Object_oAlienSmall_Create_0(CInstance* self, CInstance* other)
{
    AlienShip_Create(self, other, kKind);
}

void qbl_Object_oAlienSmall_Step_0(CInstance* self, CInstance* other)
{
    AlienShip_Step(self, other, kKind);
}

void qbl_Object_oAlienSmall_Alarm_0(CInstance* self, CInstance* other)
{
    AlienShip_Fire(self, other, kKind);
}

void qbl_Object_oAlienSmall_Destroy_0(CInstance* self, CInstance* other)
{
    AlienShip_Destroy(self, other);
}
