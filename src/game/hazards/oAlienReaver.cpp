// The Reavers' big ship: it pursues the lander from the start, engaging it
// from further away for its first 300 steps, and launches red missiles.

#include "game/GameUnit.h"
#include "game/hazards/AlienShip.h"

namespace
{
// Forwards the Reaver ship's events to the same AlienShip routines as the peaceful big ship; the
// two differ in this tuning and in the extra alarm 1 here. Creation, stepping, firing, touching
// the lander and bullet hits take the tuning, and they all have to get the same one for the ship
// to act consistently.
constexpr AlienKind kKind{0.35, true, false, 1.75, 2, 2.625, 4, 250, 300};
} // namespace

void qbl_Object_oAlienReaver_Create_0(CInstance* self, CInstance* other)
{
    AlienShip_Create(self, other, kKind);
}

void qbl_Object_oAlienReaver_Step_0(CInstance* self, CInstance* other)
{
    AlienShip_Step(self, other, kKind);
}

void qbl_Object_oAlienReaver_Alarm_0(CInstance* self, CInstance* other)
{
    AlienShip_Fire(self, other, kKind);
}

// Ends the longer engaging distance of the ship's opening phase. The peaceful big ship has no
// handler for this alarm, and the routine needs neither the tuning nor the other instance.
void qbl_Object_oAlienReaver_Alarm_1(CInstance* self, CInstance*)
{
    AlienShip_NarrowRange(self);
}

void qbl_Object_oAlienReaver_Destroy_0(CInstance* self, CInstance* other)
{
    AlienShip_Destroy(self, other);
}

void qbl_Object_oAlienReaver_Collision_15(CInstance* self, CInstance* other)
{
    AlienShip_TouchLander(self, other, kKind);
}

void qbl_Object_oAlienReaver_Collision_220(CInstance* self, CInstance* other)
{
    AlienShip_HitOnScreen(self, other);
}

void qbl_Object_oAlienReaver_Collision_223(CInstance* self, CInstance* other)
{
    AlienShip_HitOnScreen(self, other);
}

void qbl_Object_oAlienReaver_Collision_225(CInstance* self, CInstance* other)
{
    AlienShip_HitOnScreen(self, other);
}

void qbl_Object_oAlienReaver_Collision_226(CInstance* self, CInstance* other)
{
    AlienShip_HitOnScreen(self, other);
}

void qbl_Object_oAlienReaver_Collision_229(CInstance* self, CInstance* other)
{
    AlienShip_Crash(self, other);
}

void qbl_Object_oAlienReaver_Collision_232(CInstance* self, CInstance* other)
{
    AlienShip_Crash(self, other);
}

// Unlike the on-screen hits around it, a bullet hit depends on the kind of ship, so the tuning is
// passed along.
void qbl_Object_oAlienReaver_Collision_409(CInstance* self, CInstance* other)
{
    AlienShip_HitByBullet(self, other, kKind);
}

void qbl_Object_oAlienReaver_Collision_418(CInstance* self, CInstance* other)
{
    AlienShip_HitOnScreen(self, other);
}
