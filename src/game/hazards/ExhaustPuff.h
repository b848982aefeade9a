#pragma once
// A missile's exhaust puff: it stands where it was made at a random size,
// shrinks every 3 steps until it is gone, and holds the last frame of its
// animation.

class CInstance;

struct PuffKind
{
    double smallest; // scale at Create: smallest + random(range)
    double range;
    double shrink; // scale lost at every shrink
};

void ExhaustPuff_Create(CInstance* self, CInstance* other, const PuffKind& kind);
void ExhaustPuff_Shrink(CInstance* self, CInstance* other, const PuffKind& kind);
void ExhaustPuff_HoldLastFrame(CInstance* self);
