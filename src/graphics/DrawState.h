#pragma once
// The drawing defaults: current font, text alignment, draw colour and alpha.

// Back to the start values; nothing is kept yet.
void DrawState_Reset();
