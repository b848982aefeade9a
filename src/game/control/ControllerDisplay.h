#pragma once
// What the controller's display and its pause overlay share: the layout's
// measures (view 0's port, the controller's screen and the display scale)
// and the platform test.

#include "game/GameUnit.h"

struct DisplayMeasures
{
    double W, H;   // view 0's port size
    double r;      // display scale
    double SW, SH; // the controller's screen size
};

DisplayMeasures Display_Measures(CInstance* self);
bool Display_OnPhone(CInstance* self);

// The pause overlay, drawn instead of the in-flight display.
void PauseOverlay_Draw(CInstance* self, CInstance* other, const DisplayMeasures& m);
