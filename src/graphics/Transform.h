// The transforms that reach the device: kept matrices, viewport, projections
// and the logical screen size.
#pragma once

#include <cstdint>

// Flushes, stores the viewport and sets it on the device.
void GR_SetViewport(int32_t x, int32_t y, int32_t width, int32_t height);
// Installs the 2-D projection of a view area.
void GR_SetProjection2D(float x, float y, float width, float height, float angle);
// The logical drawing size.
void GR_SetScreenSize(int32_t width, int32_t height);
void GR_GetScreenSize(int32_t* width, int32_t* height);
// The kind and depth range of the projection last set (the fog range reads them).
struct ProjectionRange
{
    bool ortho = true;
    float zNear = 0.0f;
    float zFar = 1.0f;
};
ProjectionRange GR_GetProjectionRange();
// Start-up and device creation: world = identity, viewport and 2-D
// projection over the given back buffer.
void GR_Transform_Init(int32_t backBufferWidth, int32_t backBufferHeight);
