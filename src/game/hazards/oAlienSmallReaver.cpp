// The Reavers' small ship: it fires red bullets at a lander on its line of
// fire from the start. Nothing schedules its alarm 1, so it keeps the wide
// engage range all its life.

#include "game/GameUnit.h"
#include "game/hazards/AlienShip.h"

namespace
{
constexpr AlienKind kKind{0.25, true, true, 2, 3.5, 3, 7, 15, 0};
} // namespace

void qbl_Object_oAlienSmallReaver_Create_0(CInstance* self, CInstance* other)
{
    AlienShip_Create(self, other, kKind);
}

void qbl_Object_oAlienSmallReaver_Step_0(CInstance* self, CInstance* other)
{
    AlienShip_Step(self, other, kKind);
}

void qbl_Object_oAlienSmallReaver_Alarm_0(CInstance* self, CInstance* other)
{
    AlienShip_Fire(self, other, kKind);
}

void qbl_Object_oAlienSmallReaver_Alarm_1(CInstance* self, CInstance*)
{
    AlienShip_NarrowRange(self);
}

void qbl_Object_oAlienSmallReaver_Destroy_0(CInstance* self, CInstance* other)
{
    AlienShip_Destroy(self, other);
}
