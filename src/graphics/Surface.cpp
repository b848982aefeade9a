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

void Surface_FreeAll() {}

int32_t GR_D3D_TargetStackDepth()
{
    return 0;
}

void GR_D3D_PopTargets() {}
void GR_D3D_PopAllTargets() {}
void GR_D3D_DropTargets() {}
