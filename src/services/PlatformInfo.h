#pragma once
// What the platform services tell the game about the machine: the device
// kind, the operating-system version and the size of the GUI layer. The
// program presents itself as the Windows desktop build.

#include <cstdint>

// The os_type code: 0, Windows.
int32_t Platform_GetOSType();
// -1: a desktop machine, no particular device.
int32_t Platform_GetDeviceType();
// The Windows version as major * 65536 + minor; -1 here, where there is no
// Windows version to read.
double Platform_GetOSVersion();
// The GUI layer's size: the size display_set_gui_size chose, else the window's.
double Platform_GetGuiWidth();
double Platform_GetGuiHeight();
