/*
 * Builds a table of display adapters from the graphics driver, and reads or changes the current
 * display mode. Display_EnumerateAdapters fills the table: for each hardware adapter it reads the
 * desktop, then lists modes, and it links subordinates to masters once the records are all in
 * place. Mode queries and changes bypass that table; they start from CurrentMode, lay the
 * requested fields over it and check the result against the platform's list. Display_FindMode
 * depends on an earlier enumeration, as does Display_FullScreenSize when no mode is switched.
 * Antialiasing and vertical sync are only recorded in g_GraphicsDevice.
 */
#include "graphics/DisplayAdapters.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "graphics/GraphicsDevice.h"
#include "lib/Md5.h"
#include "platform/window/DisplayModes.h"
#include "platform/window/PlatformWindow.h"

namespace
{

// The static lives inside the function, so it is constructed on first use and does not depend on
// the order in which source files initialise their globals.
std::vector<DisplayAdapter>& Adapters()
{
    static std::vector<DisplayAdapter> adapters;
    return adapters;
}

// Counts storage bits, padding included: X8R8G8B8 takes 4 bytes a pixel and so gives 32, though
// only 24 of them carry colour.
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
    // The position comes from the window system, not the driver. Without a window, or when the
    // bounds cannot be read, desktopX and desktopY keep their initial 0.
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

bool IsAdapterModeDepth(int bits)
{
    return bits == 16 || bits == 32;
}

// The 16- and 32-bit modes of the window's display; without a window (or a
// display that lists none) the desktop mode is the one mode there is.
std::vector<PlatformDisplayMode> DisplayOfferedModes(const PlatformDisplayMode& desktop)
{
    std::vector<PlatformDisplayMode> offered;
    for (const PlatformDisplayMode& mode : PlatformDisplayModes_List())
        if (IsAdapterModeDepth(mode.bitsPerPixel)) offered.push_back(mode);
    // The fallback must pass the same depth test, so the result can still be empty. Callers have
    // to cope with a list of no modes.
    if (offered.empty() && IsAdapterModeDepth(desktop.bitsPerPixel)) offered.push_back(desktop);
    return offered;
}

void ListModes(uint32_t ordinal, DisplayAdapter& adapter)
{
    // Needs the desktop fields that ReadDesktop fills, so it has to run after it.
    const PlatformDisplayMode desktop{adapter.desktopWidth, adapter.desktopHeight, adapter.desktopBits,
                                      adapter.desktopFrequency};
    const std::vector<PlatformDisplayMode> offered = DisplayOfferedModes(desktop);
    // The index counts positions after the depth filter: if the platform lists an 8-bit mode first
    // and a 32-bit mode second, the 32-bit one gets modeIndex 0.
    for (size_t i = 0; i < offered.size(); ++i)
        adapter.modes.push_back(DisplayMode{int16_t(offered[i].width), int16_t(offered[i].height),
                                            uint8_t(offered[i].bitsPerPixel), uint8_t(offered[i].refreshRate),
                                            uint16_t(i), ordinal});
}

bool VersionIsDigit(char c)
{
    // The cast matters because isdigit is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// One run of dotted numbers from text[*at] on: up to four parts, each held
// to 16 bits.
std::array<uint32_t, 4> ReadVersionRun(std::string_view text, size_t* at)
{
    // The text at *at must be a digit on entry. Parts that are absent stay 0, and *at is left on
    // the first character after the run.
    std::array<uint32_t, 4> parts{};
    size_t i = *at;
    for (size_t n = 0;; ++n)
    {
        uint32_t value = 0;
        // Clamping after each digit keeps the product small enough for 32 bits: at most 65535 * 10
        // + 9. A part written 70000 comes out as 65535.
        for (; i < text.size() && VersionIsDigit(text[i]); ++i)
            value = std::min<uint32_t>(value * 10 + uint32_t(text[i] - '0'), 0xFFFF);
        // A fifth or later part is still read, so that the caller resumes after the whole run, but
        // its value is dropped: 1.2.3.4.5 gives 1, 2, 3, 4.
        if (n < parts.size()) parts[n] = value;
        // A dot continues the run only when a digit follows it, so the full stop in "1.2." ends
        // the run and is not consumed.
        if (i + 1 >= text.size() || text[i] != '.' || !VersionIsDigit(text[i + 1])) break;
        ++i;
    }
    *at = i;
    return parts;
}

// A driver's identifier: a name-based GUID of what the driver says of itself.
AdapterGuid AdapterIdentifierGuid(const gfx::AdapterIdentifier& identifier)
{
    // With neither vendor nor version there is nothing to tell drivers apart by, so the identifier
    // stays all zero instead of becoming the hash of an almost blank name.
    if (identifier.vendor[0] == '\0' && identifier.version[0] == '\0') return AdapterGuid{};
    // The line breaks keep field boundaries in the hashed name: "ab" and "c" would otherwise hash
    // the same as "a" and "bc". Changing the order or the separators changes the identifier of
    // every driver.
    const std::string name =
        std::string(identifier.vendor) + '\n' + identifier.description + '\n' + identifier.version;
    MD5Context md5;
    MD5Init(&md5);
    MD5Update(&md5, reinterpret_cast<const uint8_t*>(name.data()), uint32_t(name.size()));
    MD5Final(&md5);
    uint8_t* d = md5.digest;
    d[6] = uint8_t((d[6] & 0x0F) | 0x30); // version 3: made from a name through MD5
    // Sets the top two bits to binary 10, the standard GUID variant, and keeps the other six: 0xFF
    // becomes 0xBF.
    d[8] = uint8_t((d[8] & 0x3F) | 0x80);
    AdapterGuid guid;
    // The digest is read as big-endian fields by shifting, so the numbers come out the same on any
    // processor. The last eight bytes are copied in order.
    guid.data1 = uint32_t(d[0]) << 24 | uint32_t(d[1]) << 16 | uint32_t(d[2]) << 8 | d[3];
    guid.data2 = uint16_t(d[4] << 8 | d[5]);
    guid.data3 = uint16_t(d[6] << 8 | d[7]);
    std::memcpy(guid.data4, d + 8, sizeof guid.data4);
    return guid;
}

// Runs once the table is complete, because it stores addresses of its elements; adding to or
// copying the vector afterwards would leave links to the wrong records.
void LinkSubordinates(std::vector<DisplayAdapter>& adapters)
{
    for (DisplayAdapter& subordinate : adapters)
    {
        if (!(subordinate.flags & kAdapterSubordinate)) continue;
        for (DisplayAdapter& master : adapters)
        {
            // Compares stored ordinals, not positions, since adapters skipped during enumeration
            // make the two differ.
            if (&master == &subordinate || master.ordinal != subordinate.masterOrdinal) continue;
            subordinate.master = &master;
            // Each subordinate goes in directly behind its master, so the chain runs in reverse
            // table order: subordinates 1 and 2 of master 0 are chained 0, 2, 1.
            subordinate.nextSubordinate = master.nextSubordinate;
            master.nextSubordinate = &subordinate;
        }
    }
}

// Replaces width and height only; depth and refresh rate still come from the driver or its
// defaults. A switched mode takes precedence over it.
std::optional<DesktopSize> g_desktopSizeOverride;

// The current desktop mode: the mode switched to while one is in force,
// else from the device interface when there is one.
bool CurrentMode(PlatformDisplayMode* current)
{
    if (std::optional<PlatformDisplayMode> switched = PlatformDisplayModes_Switched())
    {
        *current = *switched;
        return true;
    }
    gfx::DisplayMode mode;
    if (gfx::Driver* driver = g_GraphicsDevice.d3d)
    {
        // Ordinal 0 is asked whichever adapter holds the window. A failure here leaves *current
        // untouched, so callers must check the answer before reading it.
        if (!gfx::Succeeded(driver->GetAdapterDisplayMode(0, &mode))) return false;
    }
    else
    {
        gfx::DisplayDefaults desktop = Display_DesktopDefaults();
        mode = gfx::DisplayMode{desktop.width, desktop.height, desktop.refreshRate, gfx::Format::X8R8G8B8};
    }
    // Needed for the driver's answer; on the path without a driver the defaults already carry the
    // override, and this sets the same values again.
    if (g_desktopSizeOverride)
    {
        mode.width = uint32_t(g_desktopSizeOverride->width);
        mode.height = uint32_t(g_desktopSizeOverride->height);
    }
    *current =
        PlatformDisplayMode{int(mode.width), int(mode.height), BitsOf(mode.format), int(mode.refreshRate)};
    return true;
}

// The mode a change asks for: the current mode with every field that is
// given (greater than 0) replaced. False when the current mode cannot be read.
bool DisplayWantedMode(int32_t width, int32_t height, int32_t frequency, int32_t bits,
                       PlatformDisplayMode* wanted, PlatformDisplayMode* current)
{
    if (!CurrentMode(current)) return false;
    *wanted = *current;
    // With 1920 x 1080, 32 bits, 60 Hz current, a request of 1280, 720, 0, 0 becomes 1280 x 720,
    // 32 bits, 60 Hz. Negative values count as not given, like 0.
    if (width > 0) wanted->width = width;
    if (height > 0) wanted->height = height;
    if (frequency > 0) wanted->refreshRate = frequency;
    if (bits > 0) wanted->bitsPerPixel = bits;
    return true;
}

bool DisplayIsOffered(const PlatformDisplayMode& wanted, const PlatformDisplayMode& current)
{
    // The current mode is passed as the fallback, so on a display that lists nothing no other mode
    // can be accepted.
    for (const PlatformDisplayMode& mode : DisplayOfferedModes(current))
        if (mode == wanted) return true;
    return false;
}

} // namespace

int64_t Display_DriverVersionOf(const char* versionText)
{
    const std::string_view text = versionText != nullptr ? versionText : "";
    std::array<uint32_t, 4> runs[2]{};
    size_t found = 0;
    for (size_t i = 0; i < text.size() && found < 2;)
    {
        // A digit directly after a letter or digit does not start a run, so the 3 in "GL3" is not
        // taken for a version.
        const bool startsRun =
            VersionIsDigit(text[i]) && (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])));
        if (!startsRun)
        {
            ++i;
            continue;
        }
        runs[found++] = ReadVersionRun(text, &i);
    }
    if (found == 0) return 0;
    // The last run found wins: the second when there are two, else the only one. "4.5 (Core
    // Profile) Mesa 23.2.1" is packed as 23, 2, 1, 0 from the top 16 bits down.
    const std::array<uint32_t, 4>& parts = runs[found - 1];
    const uint64_t packed =
        uint64_t(parts[0]) << 48 | uint64_t(parts[1]) << 32 | uint64_t(parts[2]) << 16 | parts[3];
    return int64_t(packed);
}

void Display_EnumerateAdapters()
{
    std::vector<DisplayAdapter>& adapters = Adapters();
    // Clearing comes before the driver check, so without a driver the table ends up empty and
    // holds no stale records. It also invalidates pointers handed out by Display_FindMode.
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
        // The precision limits the read to the source array, so a name that fills it without a
        // terminator is not read past its end.
        std::snprintf(adapter.deviceName, sizeof adapter.deviceName, "%.*s",
                      int(sizeof identifier.deviceName), identifier.deviceName);
        adapter.driverVersion = Display_DriverVersionOf(identifier.version);
        adapter.deviceIdentifier = AdapterIdentifierGuid(identifier);
        adapter.groupSize = adapter.caps.numberOfAdaptersInGroup;
        adapter.ordinal = ordinal;
        ReadDesktop(*driver, ordinal, adapter);
        ListModes(ordinal, adapter);
        if (adapter.desktopWidth < adapter.desktopHeight) adapter.flags |= kAdapterPortrait;
        // A group size of 0 is how Direct3D caps mark a subordinate head; the master reports the
        // size of the whole group.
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

// The pointer leads into the adapter table and lasts only until the table is cleared or built
// again.
const DisplayMode* Display_FindMode(int32_t width, int32_t height)
{
    if (Adapters().empty()) return nullptr;
    const std::vector<DisplayMode>& modes = Adapters().front().modes;
    const DisplayMode* best = nullptr;
    int64_t bestWidthExcess = 999999999, bestHeightExcess = 999999999;
    for (const DisplayMode& mode : modes)
    {
        int64_t dw = int64_t(mode.width) - width, dh = int64_t(mode.height) - height;
        // The first pass wants a mode that covers the request, and replaces the best only when
        // both excesses shrink. For 1000 x 700, 1920 x 1080 leaves 920 and 380, then 1280 x 720
        // leaves 280 and 20 and takes over. Of equal sizes the first listed stays.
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
        // When nothing covers the request, the closest area wins, whatever the shape: for 2000 x
        // 1000, 1920 x 1080 scores |1 - 2073600 / 2000000| = 0.0368.
        double ratio = std::fabs(1.0 - double(mode.width) * double(mode.height) / area);
        bool better = ratio < bestRatio;
        // Equal scores are settled in favour of 32 bits, then of the refresh rate nearest 60 Hz.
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
    // When neither source applies, the size keeps the defaults of gfx::DisplayDefaults. The
    // refresh rate keeps its default in each case.
    return desktop;
}

int32_t Display_GetWidth()
{
    PlatformDisplayMode mode;
    // An unreadable mode gives 0 here, unlike depth and frequency, which give -1.
    return CurrentMode(&mode) ? mode.width : 0;
}

int32_t Display_GetHeight()
{
    PlatformDisplayMode mode;
    return CurrentMode(&mode) ? mode.height : 0;
}

int32_t Display_GetColourDepth()
{
    PlatformDisplayMode mode;
    return CurrentMode(&mode) ? mode.bitsPerPixel : -1;
}

int32_t Display_GetFrequency()
{
    PlatformDisplayMode mode;
    return CurrentMode(&mode) ? mode.refreshRate : -1;
}

bool Display_ChangeMode(int32_t width, int32_t height, int32_t frequency, int32_t bits)
{
    PlatformDisplayMode wanted, current;
    if (!DisplayWantedMode(width, height, frequency, bits, &wanted, &current)) return false;
    // Asking for the mode already in force succeeds without a switch, and so does not put the game
    // full screen.
    if (wanted == current) return true;
    if (!DisplayIsOffered(wanted, current) || !PlatformDisplayModes_Switch(wanted)) return false;
    // Only a full-screen window holds a switched mode here: the game is full
    // screen now, and the device's next reset keeps it there.
    g_GraphicsDevice.fullScreen = true;
    return true;
}

bool Display_TestMode(int32_t width, int32_t height, int32_t frequency, int32_t bits)
{
    PlatformDisplayMode wanted, current;
    if (!DisplayWantedMode(width, height, frequency, bits, &wanted, &current)) return false;
    return wanted == current || DisplayIsOffered(wanted, current);
}

bool Display_ModeSwitched()
{
    return PlatformDisplayModes_Switched().has_value();
}

void Display_FullScreenSize(int32_t* width, int32_t* height)
{
    // With no switched mode and an empty table neither output is written, so the caller must set
    // both beforehand.
    if (std::optional<PlatformDisplayMode> switched = PlatformDisplayModes_Switched())
    {
        *width = switched->width;
        *height = switched->height;
    }
    else if (!Adapters().empty())
    {
        *width = Adapters().front().desktopWidth;
        *height = Adapters().front().desktopHeight;
    }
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
    // Converts the client area's origin to screen coordinates, then subtracts it: with the origin
    // at (100, 50), a request for (300, 200) sets client position (200, 150).
    PlatformWindow_ClientToScreen(&left, &top);
    PlatformMouse_SetClientPosition(x - left, y - top);
}

void Display_SetAntialias(int32_t level)
{
    GraphicsDeviceContext& g = g_GraphicsDevice;
    bool on = level == 2 || level == 4 || level == 8 || level == 16;
    // Sample count and swap effect change together because Direct3D 9 allows multisampling only
    // with the discard effect. Level 3, for example, gives 0 samples and Copy.
    g.multiSampleType = on ? uint32_t(level) : 0;
    g.swapEffect = on ? gfx::SwapEffect::Discard : gfx::SwapEffect::Copy;
}

void Display_SetVSync(bool on)
{
    g_GraphicsDevice.vsync = on;
}
