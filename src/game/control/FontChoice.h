#pragma once
// The font choosers' one rule: a font per display class (desktop retina,
// desktop, and on other builds plain, small phone and retina).

#include "game/GameUnit.h"

struct FontChoice
{
    int desktopRetina;
    int desktop;
    int plain;
    int smallPhone;
    int retina;
    // Whether only a smallPhone of exactly 0 or 1 picks a font on a
    // non-retina, non-desktop build (any other value keeps the current font).
    bool smallPhoneMustBeZeroOrOne;
};

// Sets the draw font the display class picks.
void ChooseFontFor(CInstance* self, CInstance* other, const FontChoice& choice);
