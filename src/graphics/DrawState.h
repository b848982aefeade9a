#pragma once
// The drawing defaults: current font, text alignment, draw colour and alpha.

#include <cstdint>

// The draw alpha as a byte 0..255.
extern uint32_t GR_DrawAlpha;
// The textured-quad writers put corner ids into the low bits of each vertex
// colour (shader_enable_corner_id).
extern bool GR_CornerIds;

// Back to the start values.
void DrawState_Reset();
