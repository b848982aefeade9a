#include "graphics/GraphicsDevice.h"

// No device is created yet.
gfx::Device* GR_D3DDevice()
{
    return nullptr;
}

// No device is ever full screen yet.
bool GR_D3D_LeaveFullScreen()
{
    return false;
}
