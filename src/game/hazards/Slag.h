#pragma once
// Slag: debris that drifts, slows, spins and sheds shrinking tail pieces
// (oSlagTailScaling) on every second step on average. The three kinds share
// this design and differ in speed, size of the tail and how much they shed.

class CInstance;

struct SlagKind
{
    double speedRange; // speed at Create: random(speedRange) + minimumSpeed
    double minimumSpeed;
    double scaler; // size factor of the tail pieces at Create
    bool trail;    // the invisible trails draw their pieces in front of the ship
    bool small;    // sheds at most two pieces, the second only by chance
};

void Slag_Create(CInstance* self, CInstance* other, const SlagKind& kind);
void Slag_Step(CInstance* self, CInstance* other, const SlagKind& kind);
