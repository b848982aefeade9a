#pragma once
// What the two scan ring objects share: the flicker with lengthening pauses
// that ends lit, and the fade once their fade flag is set.

class CInstance;

// Alarm 1: one flicker phase; the phases stop once `flicker` reaches 5.
void ScanRing_Flicker(CInstance* self);
// Step: shown by the flicker state, and fading away once `fadeflag` is 1.
void ScanRing_ShowAndFade(CInstance* self, CInstance* other);
