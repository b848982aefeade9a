#include "graphics/DisplayAdapters.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/GraphicsDevice.h"
#include "platform/window/PlatformWindow.h"

namespace
{

std::vector<DisplayAdapter>& Adapters()
{
    static std::vector<DisplayAdapter> adapters;
    return adapters;
}

int32_t BitsOf(gfx::Format format)
{
    return int32_t(gfx::BytesPerPixel(format) * 8);
}

// The adapter's current desktop; 640 x 480, 8 bits, 60 Hz when it cannot be read.
void ReadDesktop(gfx::Driver& driver, uint32_t ordinal, DisplayAdapter& adapter)
{
    gfx::DisplayMode mode;
    if (!gfx::Succeeded(driver.GetAdapterDisplayMode(ordinal, &mode)))
    {
        adapter.desktopWidth = 640;
        adapter.desktopHeight = 480;
        adapter.desktopBits = 8;
        adapter.desktopFrequency = 60;
        return;
    }
    PlatformRect bounds;
    if (PlatformWindow_Exists() && PlatformDisplay_GetBounds(int(ordinal), &bounds))
    {
        adapter.desktopX = bounds.left;
        adapter.desktopY = bounds.top;
    }
    adapter.desktopWidth = int32_t(mode.width);
    adapter.desktopHeight = int32_t(mode.height);
    adapter.desktopBits = BitsOf(mode.format);
    adapter.desktopFrequency = int32_t(mode.refreshRate);
}

// The desktop mode is the one mode there is: it is never changed.
void ListModes(uint32_t ordinal, DisplayAdapter& adapter)
{
    if (adapter.desktopBits != 16 && adapter.desktopBits != 32) return;
    adapter.modes.push_back(DisplayMode{int16_t(adapter.desktopWidth), int16_t(adapter.desktopHeight),
                                        uint8_t(adapter.desktopBits), uint8_t(adapter.desktopFrequency), 0,
                                        ordinal});
}

void LinkSubordinates(std::vector<DisplayAdapter>& adapters)
{
    for (DisplayAdapter& subordinate : adapters)
    {
        if (!(subordinate.flags & kAdapterSubordinate)) continue;
        for (DisplayAdapter& master : adapters)
        {
            if (&master == &subordinate || master.ordinal != subordinate.masterOrdinal) continue;
            subordinate.master = &master;
            subordinate.nextSubordinate = master.nextSubordinate;
            master.nextSubordinate = &subordinate;
        }
    }
}

std::optional<DesktopSize> g_desktopSizeOverride;

// The current desktop mode: from the device interface when there is one.
bool CurrentMode(gfx::DisplayMode* mode)
{
    if (gfx::Driver* driver = g_GraphicsDevice.d3d)
    {
        if (!gfx::Succeeded(driver->GetAdapterDisplayMode(0, mode))) return false;
    }
    else
    {
        gfx::DisplayDefaults desktop = Display_DesktopDefaults();
        *mode = gfx::DisplayMode{desktop.width, desktop.height, desktop.refreshRate, gfx::Format::X8R8G8B8};
    }
    if (g_desktopSizeOverride)
    {
        mode->width = uint32_t(g_desktopSizeOverride->width);
        mode->height = uint32_t(g_desktopSizeOverride->height);
    }
    return true;
}

bool Matches(const DisplayMode& mode, int32_t width, int32_t height, int32_t frequency, int32_t bits)
{
    return (width <= 0 || mode.width == width) && (height <= 0 || mode.height == height) &&
           (frequency <= 0 || mode.refreshRate == frequency) && (bits <= 0 || mode.bitsPerPixel == bits);
}

} // namespace

void Display_EnumerateAdapters()
{
    std::vector<DisplayAdapter>& adapters = Adapters();
    adapters.clear();
    gfx::Driver* driver = g_GraphicsDevice.d3d;
    if (driver == nullptr) return;
    uint32_t count = driver->GetAdapterCount();
    adapters.reserve(count); // the link pass keeps pointers into the table
    for (uint32_t ordinal = 0; ordinal < count; ++ordinal)
    {
        DisplayAdapter adapter;
        if (!gfx::Succeeded(driver->GetDeviceCaps(ordinal, gfx::DeviceType::Hal, &adapter.caps)) ||
            adapter.caps.deviceType != gfx::DeviceType::Hal)
            continue;
        gfx::AdapterIdentifier identifier;
        driver->GetAdapterIdentifier(ordinal, 0, &identifier);
        std::snprintf(adapter.description, sizeof adapter.description, "%s", identifier.description);
        std::snprintf(adapter.deviceName, sizeof adapter.deviceName, "%.*s",
                      int(sizeof identifier.deviceName), identifier.deviceName);
        adapter.groupSize = adapter.caps.numberOfAdaptersInGroup;
        adapter.ordinal = ordinal;
        ReadDesktop(*driver, ordinal, adapter);
        ListModes(ordinal, adapter);
        if (adapter.desktopWidth < adapter.desktopHeight) adapter.flags |= kAdapterPortrait;
        if (adapter.groupSize == 0)
        {
            adapter.flags |= kAdapterSubordinate;
            adapter.masterOrdinal = adapter.caps.masterAdapterOrdinal;
        }
        adapters.push_back(adapter);
    }
    LinkSubordinates(adapters);
}

const std::vector<DisplayAdapter>& Display_Adapters()
{
    return Adapters();
}

void Display_ClearAdapters()
{
    Adapters().clear();
}

const DisplayMode* Display_FindMode(int32_t width, int32_t height)
{
    if (Adapters().empty()) return nullptr;
    const std::vector<DisplayMode>& modes = Adapters().front().modes;
    const DisplayMode* best = nullptr;
    int64_t bestWidthExcess = 999999999, bestHeightExcess = 999999999;
    for (const DisplayMode& mode : modes)
    {
        int64_t dw = int64_t(mode.width) - width, dh = int64_t(mode.height) - height;
        if (dw < 0 || dh < 0 || dw >= bestWidthExcess || dh >= bestHeightExcess) continue;
        best = &mode;
        bestWidthExcess = dw;
        bestHeightExcess = dh;
    }
    if (best != nullptr) return best;
    double bestRatio = 99999999.0;
    double area = double(width) * double(height);
    for (const DisplayMode& mode : modes)
    {
        double ratio = std::fabs(1.0 - double(mode.width) * double(mode.height) / area);
        bool better = ratio < bestRatio;
        if (!better && ratio == bestRatio && best != nullptr && mode.bitsPerPixel == 32)
            better = best->bitsPerPixel != 32 ||
                     std::abs(int(mode.refreshRate) - 60) < std::abs(int(best->refreshRate) - 60);
        if (!better) continue;
        best = &mode;
        bestRatio = ratio;
    }
    return best;
}

void Display_SetDesktopSizeOverride(std::optional<DesktopSize> size)
{
    g_desktopSizeOverride = size;
}

gfx::DisplayDefaults Display_DesktopDefaults()
{
    gfx::DisplayDefaults desktop;
    PlatformRect bounds;
    if (g_desktopSizeOverride)
    {
        desktop.width = uint32_t(g_desktopSizeOverride->width);
        desktop.height = uint32_t(g_desktopSizeOverride->height);
    }
    else if (PlatformWindow_Exists() && PlatformDisplay_GetBounds(0, &bounds) && bounds.Width() > 0 &&
             bounds.Height() > 0)
    {
        desktop.width = uint32_t(bounds.Width());
        desktop.height = uint32_t(bounds.Height());
    }
    return desktop;
}

int32_t Display_GetWidth()
{
    gfx::DisplayMode mode;
    return CurrentMode(&mode) ? int32_t(mode.width) : 0;
}

int32_t Display_GetHeight()
{
    gfx::DisplayMode mode;
    return CurrentMode(&mode) ? int32_t(mode.height) : 0;
}

int32_t Display_GetColourDepth()
{
    gfx::DisplayMode mode;
    return CurrentMode(&mode) ? BitsOf(mode.format) : -1;
}

int32_t Display_GetFrequency()
{
    gfx::DisplayMode mode;
    return CurrentMode(&mode) ? int32_t(mode.refreshRate) : -1;
}

bool Display_ChangeMode(int32_t, int32_t, int32_t, int32_t)
{
    return false;
}

bool Display_TestMode(int32_t width, int32_t height, int32_t frequency, int32_t bits)
{
    if (Adapters().empty())
    {
        gfx::DisplayMode current;
        if (!CurrentMode(&current)) return false;
        DisplayMode desktop{int16_t(current.width),
                            int16_t(current.height),
                            uint8_t(BitsOf(current.format)),
                            uint8_t(current.refreshRate),
                            0,
                            0};
        return Matches(desktop, width, height, frequency, bits);
    }
    for (const DisplayMode& mode : Adapters().front().modes)
        if (Matches(mode, width, height, frequency, bits)) return true;
    return false;
}

bool Display_SetSize(int32_t width, int32_t height)
{
    return Display_ChangeMode(width, height, 0, 0);
}

bool Display_SetFrequency(int32_t frequency)
{
    return Display_ChangeMode(0, 0, frequency, 0);
}

bool Display_SetColourDepth(int32_t bits)
{
    return Display_ChangeMode(0, 0, 0, bits);
}

int32_t Display_GetMouseX()
{
    int x = 0, y = 0;
    PlatformMouse_GetScreenPosition(&x, &y);
    return x;
}

int32_t Display_GetMouseY()
{
    int x = 0, y = 0;
    PlatformMouse_GetScreenPosition(&x, &y);
    return y;
}

void Display_SetMouse(int32_t x, int32_t y)
{
    if (!PlatformWindow_HasFocus()) return;
    int left = 0, top = 0;
    PlatformWindow_ClientToScreen(&left, &top);
    PlatformMouse_SetClientPosition(x - left, y - top);
}

void Display_SetAntialias(int32_t level)
{
    GraphicsDeviceContext& g = g_GraphicsDevice;
    bool on = level == 2 || level == 4 || level == 8 || level == 16;
    g.multiSampleType = on ? uint32_t(level) : 0;
    g.swapEffect = on ? gfx::SwapEffect::Discard : gfx::SwapEffect::Copy;
}

void Display_SetVSync(bool on)
{
    g_GraphicsDevice.vsync = on;
}
