#pragma once
// What the four ending panels share beyond the typewriter: the typing speed,
// half a character a step until the player skips and sixty from then on, and
// the place of their text, centred on the screen and wrapped at 95% of its
// width.

#include "game/GameUnit.h"

void EndingPanelStep(CInstance* self, CInstance* other);
// `screenShare` of the screen's height, then 75 pixels lower.
void EndingPanelDraw(CInstance* self, CInstance* other, double screenShare);
