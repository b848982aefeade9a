#pragma once
// What the drifting rocks share: space junk, the belt rocks and the mega
// asteroids take their look once, spin and burn only while in view, and burn
// away near planets.

class CInstance;

// The look of a junk piece or belt rock: a strip by flight ("b" strips in the
// generated flights), its mass and a random scale.
void SpaceJunk_ChooseLook(CInstance* self, CInstance* other);

// The appearance tick of junk and belt rocks every fifth step: visibility,
// spin, burning; then the gravity that the caller applies, then the re-arm.
void SpaceJunk_Update(CInstance* self, CInstance* other, void (*gravity)(CInstance*, CInstance*));

// A burning piece in view: its strip runs up to frame 19 and it shrinks by
// 0.005 until a scale of 0.01 or less destroys it.
void SpaceJunk_Burn(CInstance* self, CInstance* other);

// Frame 0, not animated.
void SpaceJunk_Rest(CInstance* self);

// Slag trailing from a burning rock, within a pixel of its position.
void SpaceJunk_Smoulder(CInstance* self, CInstance* other);
