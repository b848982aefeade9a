// The display modes of the game window's display, and the one way this
// platform has of switching them: the window shown full screen in the mode.
// A switched mode lasts while the window stays full screen; leaving full
// screen, destroying the window and ending the process give the display its
// desktop mode back, so a game that ends or fails never leaves the desktop in
// its mode.
#pragma once

#include <optional>
#include <vector>

struct PlatformDisplayMode
{
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int refreshRate = 0;
    bool operator==(const PlatformDisplayMode&) const = default;
};

// The calls that read and switch modes. The SDL ones are in place unless a
// test puts stand-ins there to record what is asked.
class PlatformDisplayModeCalls
{
  public:
    virtual ~PlatformDisplayModeCalls() = default;
    // Every mode of the window's display; empty without a window.
    virtual std::vector<PlatformDisplayMode> List() = 0;
    // Shows the window full screen in that mode; false when refused.
    virtual bool SetFullScreenMode(const PlatformDisplayMode& mode) = 0;
    // Takes the window out of full screen, which gives the display its desktop mode back.
    virtual void RestoreDesktopMode() = 0;
};

// Puts stand-in calls in place; null puts the SDL calls back. Either way no
// mode counts as switched afterwards.
void PlatformDisplayModes_SetCalls(PlatformDisplayModeCalls* calls);

std::vector<PlatformDisplayMode> PlatformDisplayModes_List();
// Shows the window full screen in the mode and keeps it as the mode in force.
bool PlatformDisplayModes_Switch(const PlatformDisplayMode& mode);
// The mode switched to, while one is in force.
std::optional<PlatformDisplayMode> PlatformDisplayModes_Switched();
// Gives the display its desktop mode back; nothing when no mode is switched.
void PlatformDisplayModes_Restore();
