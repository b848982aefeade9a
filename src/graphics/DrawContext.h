#pragma once
// What the room draw pass publishes for scripts: the view being drawn and the
// application surface's id.

#include <cstdint>

// The index of the view being drawn; set by the draw pass for each view it
// draws, 0 between frames and at the start of a pass.
extern int32_t g_ViewCurrent;

// The id of the application surface; this pattern while none exists.
constexpr int32_t kNoApplicationSurface = static_cast<int32_t>(0xFEEEDEADu);
extern int32_t ApplicationSurface;
