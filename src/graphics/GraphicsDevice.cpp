#include "graphics/GraphicsDevice.h"

namespace
{
gfx::Device* g_device = nullptr; // created by no one yet
}

gfx::Device* GR_D3DDevice()
{
    return g_device;
}

void GR_D3DDevice_SetForTests(gfx::Device* device)
{
    g_device = device;
}

// No device is ever full screen yet.
bool GR_D3D_LeaveFullScreen()
{
    return false;
}
