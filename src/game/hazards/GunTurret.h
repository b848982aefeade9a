#pragma once
// The gun turret: a barrel riding on its base (oGunBase and its twin) that
// swings towards the lander within 45 degrees of the base's facing, fires
// slow bullets when the lander is near and in line, and flashes its muzzle
// while on screen. The peaceful turret waits for the aliens to turn hostile;
// the Reaver turret aims from the start, fires twice as often and shows red.

class CInstance;

struct TurretKind
{
    bool alwaysHostile; // aims and fires whatever global.hostile holds
    double firePeriod;  // steps between two fire checks
    int bulletSprite;   // -1: the bullet's own
    int pulseSprite;    // -1: the flash's own
};

void GunTurret_Create(CInstance* self);
void GunTurret_Step(CInstance* self, CInstance* other, const TurretKind& kind);
void GunTurret_Fire(CInstance* self, CInstance* other, const TurretKind& kind);
void GunTurret_Pulse(CInstance* self, CInstance* other, const TurretKind& kind);
