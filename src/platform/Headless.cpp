/*
 * Keeps the headless switch in one process-wide atomic flag and works out from environment
 * variables, read anew on each call, whether a window could be shown; neither answer influences
 * the other.
 */
#include "platform/Headless.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace
{
// Read from worker threads (the out-of-memory path may run on any thread).
std::atomic<bool> g_Headless{false};

// A variable set to an empty string counts as absent.
bool EnvironmentNamed(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}
} // namespace

void Platform_SetHeadless(bool headless)
{
    g_Headless.store(headless);
}

bool Platform_IsHeadless()
{
    return g_Headless.load();
}

bool Platform_HasDisplay()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0))
        return false;
    return EnvironmentNamed("DISPLAY") || EnvironmentNamed("WAYLAND_DISPLAY");
}
