// Surfaces: render targets that scripts name by id. Until the graphics layer
// makes surfaces, the table is empty and every lookup answers nothing.
#pragma once

#include <cstdint>

struct SurfaceRecord
{
    int32_t id;
    int32_t texture; // index of the render target in the texture table
    int32_t width;
    int32_t height;
};

// The record of a surface id, or null.
SurfaceRecord* Surface_Get(int32_t id);
bool Surface_Exists(int32_t id);

// A new zero-filled manager block of width x height pixels (bytes blue,
// green, red, alpha), rows back to back, clipped to the texture; null on
// failure.
uint8_t* GR_D3DTexture_ReadPixels(int32_t texture, int32_t x, int32_t y, int32_t width, int32_t height);
// Writes rows of pixels in the same layout into the texture, clipped.
void GR_D3DTexture_WritePixels(const uint8_t* pixels, int32_t texture, int32_t x, int32_t y, int32_t width,
                               int32_t height);

// Every surface freed (at each device reset); none are made yet.
void Surface_FreeAll();
// The device's render-target stack: depth in use, pop one level (restoring
// what it covered), pop every level, and empty it without restoring. No
// surface is ever pushed yet, so the stack stays empty.
int32_t GR_D3D_TargetStackDepth();
void GR_D3D_PopTargets();
void GR_D3D_PopAllTargets();
void GR_D3D_DropTargets();
