#include "services/PlatformInfo.h"

#include "graphics/GraphicsDevice.h"

int32_t Platform_GetOSType()
{
    return 0;
}

int32_t Platform_GetDeviceType()
{
    return -1;
}

double Platform_GetOSVersion()
{
    return -1;
}

double Platform_GetGuiWidth()
{
    return g_GraphicsDevice.guiWidth >= 0 ? g_GraphicsDevice.guiWidth : g_GraphicsDevice.backBufferWidth;
}

double Platform_GetGuiHeight()
{
    return g_GraphicsDevice.guiHeight >= 0 ? g_GraphicsDevice.guiHeight : g_GraphicsDevice.backBufferHeight;
}
