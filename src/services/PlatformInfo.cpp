#include "services/PlatformInfo.h"

#include "graphics/DisplayState.h"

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
    return g_DisplayState.guiWidth >= 0 ? g_DisplayState.guiWidth : g_DisplayState.drawWidth;
}

double Platform_GetGuiHeight()
{
    return g_DisplayState.guiHeight >= 0 ? g_DisplayState.guiHeight : g_DisplayState.drawHeight;
}
