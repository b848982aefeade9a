#pragma once
// Junk fragments: small pieces that spin, shrink, fall towards the bodies
// within 1000 pixels and vanish on suns, moons, black holes and, once armed a
// few steps after their birth, planets. The small and large kinds differ in
// mass and scale.

class CInstance;

struct FragmentKind
{
    double mass;
    double scale;
};

void JunkFragment_Create(CInstance* self, CInstance* other, const FragmentKind& kind);
void JunkFragment_ViewCheck(CInstance* self, CInstance* other);
void JunkFragment_GravityTick(CInstance* self, CInstance* other);
void JunkFragment_Arm(CInstance* self);
// Suns, moons and black holes end a fragment at once.
void JunkFragment_Vanish(CInstance* self, CInstance* other);
// Planets and planet surfaces end it only once it is armed.
void JunkFragment_StrikePlanet(CInstance* self, CInstance* other);
