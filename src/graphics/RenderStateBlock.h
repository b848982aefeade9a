#pragma once
// The render-state block the draw built-ins change.

// Back to its defaults; nothing is kept yet.
void RenderStateBlock_Init();
// Recomputes the fog range after the projection changed.
void GR_UpdateFogRange();
// Turns the z-buffer test on or off.
void GR_SetHidden(bool on);
