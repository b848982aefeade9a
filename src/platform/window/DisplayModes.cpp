#include "platform/window/DisplayModes.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/window/PlatformWindow.h"

namespace
{

SDL_Window* DisplayModeWindow()
{
    return static_cast<SDL_Window*>(PlatformWindow_NativeHandle());
}

// A display that does not tell its refresh rate: the device interface reads
// its desktop mode as 60 Hz, and a change starts from that mode.
constexpr int kUntoldRefreshRate = 60;

PlatformDisplayMode PlatformModeOfSdl(const SDL_DisplayMode& mode)
{
    // Bytes, not bits: a 24-bit colour held in 32-bit pixels counts as 32,
    // as the desktop reports it.
    return PlatformDisplayMode{mode.w, mode.h, int(SDL_BYTESPERPIXEL(mode.format)) * 8,
                               mode.refresh_rate > 0 ? mode.refresh_rate : kUntoldRefreshRate};
}

class SdlDisplayModeCalls : public PlatformDisplayModeCalls
{
  public:
    std::vector<PlatformDisplayMode> List() override
    {
        std::vector<PlatformDisplayMode> modes;
        for (const SDL_DisplayMode& mode : SdlModes())
            modes.push_back(PlatformModeOfSdl(mode));
        return modes;
    }

    bool SetFullScreenMode(const PlatformDisplayMode& wanted) override
    {
        SDL_Window* window = DisplayModeWindow();
        if (window == nullptr) return false;
        for (const SDL_DisplayMode& mode : SdlModes())
            if (PlatformModeOfSdl(mode) == wanted)
                return SDL_SetWindowDisplayMode(window, &mode) == 0 &&
                       SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0;
        return false;
    }

    void RestoreDesktopMode() override
    {
        SDL_Window* window = DisplayModeWindow();
        if (window != nullptr && SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetWindowFullscreen(window, 0);
    }

  private:
    static std::vector<SDL_DisplayMode> SdlModes()
    {
        std::vector<SDL_DisplayMode> modes;
        SDL_Window* window = DisplayModeWindow();
        if (window == nullptr) return modes;
        const int display = SDL_GetWindowDisplayIndex(window);
        const int count = display >= 0 ? SDL_GetNumDisplayModes(display) : 0;
        for (int i = 0; i < count; ++i)
        {
            SDL_DisplayMode mode;
            if (SDL_GetDisplayMode(display, i, &mode) == 0) modes.push_back(mode);
        }
        return modes;
    }
};

struct DisplayModeState
{
    SdlDisplayModeCalls sdl;
    PlatformDisplayModeCalls* calls = &sdl;
    std::optional<PlatformDisplayMode> switched;
    bool restoreAtExit = false;
};
DisplayModeState g_displayModes;

void RestoreDesktopModeAtExit()
{
    PlatformDisplayModes_Restore();
}

} // namespace

void PlatformDisplayModes_SetCalls(PlatformDisplayModeCalls* calls)
{
    g_displayModes.calls = calls != nullptr ? calls : &g_displayModes.sdl;
    g_displayModes.switched.reset();
}

std::vector<PlatformDisplayMode> PlatformDisplayModes_List()
{
    return g_displayModes.calls->List();
}

bool PlatformDisplayModes_Switch(const PlatformDisplayMode& mode)
{
    if (!g_displayModes.calls->SetFullScreenMode(mode)) return false;
    g_displayModes.switched = mode;
    // exit() after a fatal error ends the process without the shutdown that
    // destroys the window: the desktop still gets its mode back.
    if (!g_displayModes.restoreAtExit)
        g_displayModes.restoreAtExit = std::atexit(RestoreDesktopModeAtExit) == 0;
    return true;
}

std::optional<PlatformDisplayMode> PlatformDisplayModes_Switched()
{
    return g_displayModes.switched;
}

void PlatformDisplayModes_Restore()
{
    if (!g_displayModes.switched) return;
    g_displayModes.switched.reset();
    g_displayModes.calls->RestoreDesktopMode();
}
