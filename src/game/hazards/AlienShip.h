#pragma once
// The alien ships: they rest until the lander comes within their engage
// range, then steer around planets with two feelers and head for the lander
// (the peaceful ones circle it until the aliens are hostile) at a fixed turn
// rate. Big ships launch pairs of homing missiles, small ones pairs of
// bullets along their line of fire. The Reavers ignore global.hostile, fly
// and shoot faster in flight Z, and shrug off the bullets that kill them.

class CInstance;

// The four ships, peaceful and Reaver, big and small, share these routines;
// each finds its own tuning by the object whose event runs.
void AlienShip_Create(CInstance* self, CInstance* other);
void AlienShip_Step(CInstance* self, CInstance* other);
void AlienShip_Fire(CInstance* self, CInstance* other);
void AlienShip_NarrowRange(CInstance* self, CInstance* other);
void AlienShip_Destroy(CInstance* self, CInstance* other);

// Contacts: the lander, a bullet (it kills only when armed), a blow that
// kills only on screen (blasts, moons, junk, comets) and a crash into a
// planet or its surface, which kills anywhere.
void AlienShip_TouchLander(CInstance* self, CInstance* other);
void AlienShip_HitByBullet(CInstance* self, CInstance* other);
void AlienShip_HitOnScreen(CInstance* self, CInstance* other);
void AlienShip_Crash(CInstance* self, CInstance* other);
