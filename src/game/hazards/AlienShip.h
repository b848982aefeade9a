#pragma once
// The alien ships: they rest until the lander comes within their engage
// range, then steer around planets with two feelers and head for the lander
// (the peaceful ones circle it until the aliens are hostile) at a fixed turn
// rate. Big ships launch pairs of homing missiles, small ones pairs of
// bullets along their line of fire. The Reavers ignore global.hostile, fly
// and shoot faster in flight Z, and shrug off the bullets that kill them.

class CInstance;

struct AlienKind
{
    double scale;
    bool reaver;       // always hostile; engage range distMult view widths
    bool small;        // bullets along the line of fire instead of missiles
    double moveSpeed;  // cruising speed (a Reaver's outside flight Z)
    double shotSpeed;  // launch speed of its shots (likewise)
    double zMoveSpeed; // a Reaver's in flight Z
    double zShotSpeed;
    double firePeriod;  // steps between two fire checks
    double narrowAfter; // steps until a Reaver's engage range narrows; 0: never
};

void AlienShip_Create(CInstance* self, CInstance* other, const AlienKind& kind);
void AlienShip_Step(CInstance* self, CInstance* other, const AlienKind& kind);
void AlienShip_Fire(CInstance* self, CInstance* other, const AlienKind& kind);
void AlienShip_NarrowRange(CInstance* self);
void AlienShip_Destroy(CInstance* self, CInstance* other);

// Contacts: the lander, a bullet (it kills only when armed), a blow that
// kills only on screen (blasts, moons, junk, comets) and a crash into a
// planet or its surface, which kills anywhere.
void AlienShip_TouchLander(CInstance* self, CInstance* other, const AlienKind& kind);
void AlienShip_HitByBullet(CInstance* self, CInstance* other, const AlienKind& kind);
void AlienShip_HitOnScreen(CInstance* self, CInstance* other);
void AlienShip_Crash(CInstance* self, CInstance* other);
