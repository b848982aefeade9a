#include "graphics/GraphicsDevice.h"

// No device is ever full screen yet.
bool GR_D3D_LeaveFullScreen()
{
    return false;
}
