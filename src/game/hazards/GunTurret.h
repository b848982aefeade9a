#pragma once
// The gun turret: a barrel riding on its base (oGunBase and its twin) that
// swings towards the lander within 45 degrees of the base's facing, fires
// slow bullets when the lander is near and in line, and flashes its muzzle
// while on screen. The peaceful turret waits for the aliens to turn hostile;
// the Reaver turret aims from the start, fires twice as often and shows red.

class CInstance;

// The peaceful and the Reaver turret share these routines; each finds its
// own tuning by the object whose event runs.
void GunTurret_Create(CInstance* self, CInstance* other);
void GunTurret_Step(CInstance* self, CInstance* other);
void GunTurret_Fire(CInstance* self, CInstance* other);
void GunTurret_Pulse(CInstance* self, CInstance* other);
