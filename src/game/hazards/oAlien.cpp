// The peaceful aliens' big ship: it circles the lander until the aliens are
// hostile, then pursues it and launches missiles.

#include "game/GameUnit.h"
#include "game/hazards/AlienShip.h"

namespace
{
// Forwards the ship's events to the AlienShip routines that the Reavers' big ship uses too, so
// behaviour changed there changes both. This one tuning goes to creation, stepping, firing,
// touching the lander and bullet hits, while destruction, crashes and the other hits run without
// it. The values bind by position, so they have to follow the field order of AlienKind.
constexpr AlienKind kKind{0.28, false, false, 1.75, 2, 1.75, 2, 500, 0};
} // namespace

void qbl_Object_oAlien_Create_0(CInstance* self, CInstance* other)
{
    AlienShip_Create(self, other, kKind);
}

void qbl_Object_oAlien_Step_0(CInstance* self, CInstance* other)
{
    AlienShip_Step(self, other, kKind);
}

void qbl_Object_oAlien_Alarm_0(CInstance* self, CInstance* other)
{
    AlienShip_Fire(self, other, kKind);
}

void qbl_Object_oAlien_Destroy_0(CInstance* self, CInstance* other)
{
    AlienShip_Destroy(self, other);
}

void qbl_Object_oAlien_Collision_15(CInstance* self, CInstance* other)
{
    AlienShip_TouchLander(self, other, kKind);
}

// The number ending a collision event's name is the index of the object touched, so it has to keep
// matching the game's object order.
void qbl_Object_oAlien_Collision_220(CInstance* self, CInstance* other)
{
    AlienShip_HitOnScreen(self, other);
}

void qbl_Object_oAlien_Collision_223(CInstance* self, CInstance* other)
{
    AlienShip_HitOnScreen(self, other);
}

void qbl_Object_oAlien_Collision_225(CInstance* self, CInstance* other)
{
    AlienShip_HitOnScreen(self, other);
}

void qbl_Object_oAlien_Collision_226(CInstance* self, CInstance* other)
{
    AlienShip_HitOnScreen(self, other);
}

void qbl_Object_oAlien_Collision_229(CInstance* self, CInstance* other)
{
    AlienShip_Crash(self, other);
}

void qbl_Object_oAlien_Collision_232(CInstance* self, CInstance* other)
{
    AlienShip_Crash(self, other);
}

void qbl_Object_oAlien_Collision_409(CInstance* self, CInstance* other)
{
    AlienShip_HitByBullet(self, other, kKind);
}

void qbl_Object_oAlien_Collision_418(CInstance* self, CInstance* other)
{
    AlienShip_HitOnScreen(self, other);
}
