#pragma once
// Gun bases on an alien planet's rim: the turret base that carries a gun and
// the arc turret that throws fans of bullets in timed windows. Both ride on
// their planet, fall to on-screen hits, destroy alien buildings they overlap,
// and turn the aliens hostile when the lander touches them. The Reaver arc
// turret fires whatever global.hostile holds, shows red and pulses faster.

class CInstance;

void GunBase_Create(CInstance* self, CInstance* other);
void GunBase_Step(CInstance* self, CInstance* other);
void GunBase_Destroy(CInstance* self, CInstance* other);

// What touches a base: a blow that destroys it only on screen (an armed
// bullet also sounds its hit), an alien building, which goes, and the lander.
void GunBase_HitOnScreen(CInstance* self, CInstance* other);
void GunBase_HitByBullet(CInstance* self, CInstance* other);
void GunBase_OverlapBuilding(CInstance* self, CInstance* other);
void GunBase_TouchLander(CInstance* self, CInstance* other);

// The arc turrets, peaceful and Reaver, share these routines; each finds its
// own tuning by the object whose event runs.
void ArcTurret_Create(CInstance* self, CInstance* other);
void ArcTurret_Volley(CInstance* self, CInstance* other);
void ArcTurret_FireWindow(CInstance* self, CInstance* other);
void ArcTurret_Pulses(CInstance* self, CInstance* other);
