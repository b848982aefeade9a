#pragma once
// The typewriter of the ending panels, the final score lines and the
// credits: a fixed text_to_draw shown chr_ characters at a time (its whole
// part; chr_ starts at 1) and faded in by opac, 0.1 at first and 0.5 more
// each step until it reaches 1.

#include "game/GameUnit.h"

// Create: the text, its first character, the faint first alpha.
void StartPanel(CInstance* self, const ScriptValue& text);
// Step: `perStep` characters more while the text is not whole, then the
// alpha. A counter past the end stays where it stopped; the copy it takes
// ends with the text anyway.
void TypePanel(CInstance* self, CInstance* other, double perStep);
// Draw: `draw` draws the typed part at the panel's alpha; the alpha is back
// at 1 afterwards.
UnitValue BeginPanelDraw(CInstance* self, CInstance* other);
void EndPanelDraw(CInstance* self, CInstance* other);
template <typename Draw> void DrawPanel(CInstance* self, CInstance* other, Draw draw)
{
    draw(BeginPanelDraw(self, other));
    EndPanelDraw(self, other);
}
