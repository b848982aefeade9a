#include "graphics/Transform.h"

// No device exists yet, so nothing is kept.
void GR_SetViewport(int32_t, int32_t, int32_t, int32_t) {}
void GR_SetProjection2D(float, float, float, float, float) {}
void GR_SetScreenSize(int32_t, int32_t) {}
void GR_GetScreenSize(int32_t* width, int32_t* height)
{
    *width = 0;
    *height = 0;
}
ProjectionRange GR_GetProjectionRange()
{
    return {};
}
void GR_Transform_Init(int32_t, int32_t) {}
