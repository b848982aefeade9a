#pragma once
// What the graphics code publishes for scripts: the view being drawn, the
// application surface's id and the multisample levels of the device.

#include <cstdint>

// The index of the view being drawn; set by the draw pass for each view it
// draws, 0 between frames and at the start of a pass.
extern int32_t g_ViewCurrent;

// The id of the application surface; this pattern while none exists.
constexpr int32_t kNoApplicationSurface = static_cast<int32_t>(0xFEEEDEADu);
extern int32_t ApplicationSurface;

// The multisample levels the device supports, bits 2, 4, 8 and 16 for 2x to
// 16x; filled by the device creation.
extern int32_t g_DisplayAA;
