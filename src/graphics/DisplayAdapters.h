// The desktop side of graphics: the table of display adapters built before
// the device is made (description, device name, desktop mode and the modes
// each offers), the choice of the adapter that receives the device, and the
// small operations behind the display_* built-ins. A display mode is changed
// by showing the game's window full screen in it (the platform has no other
// way); the desktop gets its own mode back when the game leaves full screen.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gfx/GfxDevice.h"

struct DisplayMode
{
    int16_t width = 0;
    int16_t height = 0;
    uint8_t bitsPerPixel = 0;
    uint8_t refreshRate = 0;
    uint16_t modeIndex = 0; // position in the adapter's mode enumeration
    uint32_t adapter = 0;   // the device's adapter ordinal
};

// The identifier of a driver and chip pair, laid out as a GUID.
struct AdapterGuid
{
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};
};

struct DisplayAdapter
{
    uint32_t flags = 0; // kAdapterPortrait, kAdapterSubordinate
    uint32_t groupSize = 0;
    gfx::Caps caps;
    char description[512] = {};
    char deviceName[512] = {};
    // The driver's version as four 16-bit parts, the first on top; 0 when
    // the driver tells none.
    int64_t driverVersion = 0;
    // The same for the same driver on the same chip; all zero when the
    // driver tells nothing of itself.
    AdapterGuid deviceIdentifier;
    std::vector<DisplayMode> modes;
    int32_t desktopX = 0;
    int32_t desktopY = 0;
    int32_t desktopWidth = 0;
    int32_t desktopHeight = 0;
    int32_t desktopBits = 0;
    int32_t desktopFrequency = 0;
    uint32_t ordinal = 0;
    uint32_t masterOrdinal = 0;                // a subordinate's master, as the driver names it
    DisplayAdapter* master = nullptr;          // the same record, after the link pass
    DisplayAdapter* nextSubordinate = nullptr; // chain of subordinates starting at their master
};
constexpr uint32_t kAdapterPortrait = 1u << 0;    // the desktop is taller than wide
constexpr uint32_t kAdapterSubordinate = 1u << 1; // not the master of its multi-head group

// The driver version in a driver's version text: the first dotted numbers
// after the graphics-interface version that leads it ("4.5 (Core Profile)
// Mesa 23.2.1" is driver 23.2.1), else that version itself; 0 without one.
int64_t Display_DriverVersionOf(const char* versionText);

// Builds the table from the device interface of the graphics context.
void Display_EnumerateAdapters();
const std::vector<DisplayAdapter>& Display_Adapters();
void Display_ClearAdapters();

// A mode of the first adapter for that size (the device goes to its adapter);
// null when the first adapter offers none.
const DisplayMode* Display_FindMode(int32_t width, int32_t height);

// The desktop a driver is made for: the window stand-in's display while a
// window exists, else the driver's fixed headless desktop.
gfx::DisplayDefaults Display_DesktopDefaults();

// Tests fix the desktop size: while set, the desktop mode has this size
// whatever the driver or the window system reports, and new drivers are made
// for it.
struct DesktopSize
{
    int32_t width = 0;
    int32_t height = 0;
};
void Display_SetDesktopSizeOverride(std::optional<DesktopSize> size);

// The desktop size; bits per pixel and refresh rate of the desktop mode (-1
// when it cannot be read).
int32_t Display_GetWidth();
int32_t Display_GetHeight();
int32_t Display_GetColourDepth();
int32_t Display_GetFrequency();

// The mode asked for is the current one with every field greater than 0
// replaced. Display_TestMode answers whether that mode is the current one or
// one the display lists; Display_ChangeMode then switches to it, which puts
// the game full screen in that mode, and answers whether it could.
bool Display_ChangeMode(int32_t width, int32_t height, int32_t frequency, int32_t bits);
bool Display_TestMode(int32_t width, int32_t height, int32_t frequency, int32_t bits);
bool Display_SetSize(int32_t width, int32_t height);
bool Display_SetFrequency(int32_t frequency);
bool Display_SetColourDepth(int32_t bits);
// True while a changed mode is in force.
bool Display_ModeSwitched();
// The size full screen takes: the changed mode's while one is in force, else
// the first adapter's desktop; the size stays as it is without either.
void Display_FullScreenSize(int32_t* width, int32_t* height);

// The cursor in screen coordinates; setting it works only while the window
// has the focus.
int32_t Display_GetMouseX();
int32_t Display_GetMouseY();
void Display_SetMouse(int32_t x, int32_t y);

// Recorded for the next device reset: levels 2, 4, 8 and 16 switch
// antialiasing on (DISCARD swap effect), any other level off (COPY).
void Display_SetAntialias(int32_t level);
void Display_SetVSync(bool on);
