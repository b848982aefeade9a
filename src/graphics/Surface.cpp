#include "graphics/Surface.h"

SurfaceRecord* Surface_Get(int32_t)
{
    return nullptr;
}

bool Surface_Exists(int32_t id)
{
    return Surface_Get(id) != nullptr;
}

uint8_t* GR_D3DTexture_ReadPixels(int32_t, int32_t, int32_t, int32_t, int32_t)
{
    return nullptr;
}

void GR_D3DTexture_WritePixels(const uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t) {}
