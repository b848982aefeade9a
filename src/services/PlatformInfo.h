#pragma once
// What the platform services tell the game about the machine: the device
// kind, the system version, the user's language and country, the screen
// density, the window's client size and the size of the GUI layer. The
// program presents itself as the Windows desktop build.

#include <cstdint>
#include <optional>
#include <string>

// The os_type code: 0, Windows.
int32_t Platform_GetOSType();
// Tests walk the game's other platform branches: while set, os_type answers
// this code instead (os_browser is not affected).
void Platform_SetOSTypeOverride(std::optional<int32_t> osType);
// -1: a desktop machine, no particular device.
int32_t Platform_GetDeviceType();
// The system version as major * 65536 + minor, read from the kernel release
// ("6.1.0-13" gives 6 * 65536 + 1); -1 when it cannot be read.
double Platform_GetOSVersion();
double Platform_OSVersionOf(const char* release);
// The user's locale: LC_ALL, else LC_MESSAGES, else LANG ("" when none is set).
std::string Platform_UserLocale();
// The ISO 639 code of a locale's language ("de_AT.UTF-8" gives "de") as the
// language table knows it; "--" for a language it lacks.
std::string Platform_LanguageOf(const std::string& locale);
// The country part of a locale ("de_AT.UTF-8" gives "AT"); "" when it has none.
std::string Platform_RegionOf(const std::string& locale);
// Pixels per logical inch of the screen; 96 without a window.
float Platform_GetDpiX();
float Platform_GetDpiY();
// The window's client size (the back buffer's without a window).
int Platform_GetClientWidth();
int Platform_GetClientHeight();
// The GUI layer's size: the size display_set_gui_size chose, else the client size.
double Platform_GetGuiWidth();
double Platform_GetGuiHeight();
