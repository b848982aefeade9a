/*
 * Reads up to two joysticks through SDL on request, with no event loop needed. Both queries fetch
 * their device through one helper, which starts the joystick subsystem if necessary and keeps the
 * handle table in step with what is plugged in. The handles stay open between calls until they are
 * closed together.
 */
#include "platform/input/PlatformJoysticks.h"

#include <SDL.h>

#include <algorithm>
#include <array>

namespace
{

// Open handles by joystick number; null means the slot is closed.
std::array<SDL_Joystick*, kPlatformJoysticks> g_joysticks{};

// Opens joystick `number` (the SDL device of that index) and keeps it open
// while it stays attached.
SDL_Joystick* Joystick(int number)
{
    if (number < 0 || number >= kPlatformJoysticks) return nullptr;
    if (!SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return nullptr;
    // Refreshes attachment and readings, so the checks below and the caller see the present state.
    SDL_JoystickUpdate();
    SDL_Joystick*& joystick = g_joysticks[number];
    if (joystick != nullptr && !SDL_JoystickGetAttached(joystick))
    {
        SDL_JoystickClose(joystick);
        joystick = nullptr;
    }
    if (number >= SDL_NumJoysticks()) return nullptr;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(number);
    // SDL's device indices shift when a stick is unplugged, so the slot may hold a different
    // device from the one now at this index; the instance id tells them apart.
    if (joystick != nullptr && SDL_JoystickInstanceID(joystick) != id)
    {
        SDL_JoystickClose(joystick);
        joystick = nullptr;
    }
    // A failed open leaves the slot null, and the next call tries again.
    if (joystick == nullptr) joystick = SDL_JoystickOpen(number);
    return joystick;
}

// Angles run clockwise from up in hundredths of a degree: right is 9000, left 27000.
uint32_t HatToPov(uint8_t hat)
{
    switch (hat)
    {
    case SDL_HAT_UP:
        return 0;
    case SDL_HAT_RIGHTUP:
        return 4500;
    case SDL_HAT_RIGHT:
        return 9000;
    case SDL_HAT_RIGHTDOWN:
        return 13500;
    case SDL_HAT_DOWN:
        return 18000;
    case SDL_HAT_LEFTDOWN:
        return 22500;
    case SDL_HAT_LEFT:
        return 27000;
    case SDL_HAT_LEFTUP:
        return 31500;
    default:
        return kJoyPovCentred;
    }
}

} // namespace

bool PlatformJoy_GetState(int number, PlatformJoyState* state)
{
    SDL_Joystick* joystick = Joystick(number);
    if (joystick == nullptr) return false;
    *state = PlatformJoyState{};
    // Axes the device lacks keep the centred default set above.
    int axes = std::min(SDL_JoystickNumAxes(joystick), 6);
    // Centre 0 maps to 32767, so a stick at rest reads exactly 0 and the two
    // ends read -1 and 1; the lowest step (-32768) folds onto the left end.
    for (int i = 0; i < axes; ++i)
        state->axes[i] = uint32_t(std::max(SDL_JoystickGetAxis(joystick, i) + 32767, 0));
    int buttons = std::min(SDL_JoystickNumButtons(joystick), 32);
    // Button index 0 sets bit 0; the cap of 32 keeps the shift inside the word.
    for (int i = 0; i < buttons; ++i)
        if (SDL_JoystickGetButton(joystick, i)) state->buttons |= 1u << i;
    if (SDL_JoystickNumHats(joystick) > 0) state->pov = HatToPov(SDL_JoystickGetHat(joystick, 0));
    return true;
}

bool PlatformJoy_GetCaps(int number, PlatformJoyCaps* caps)
{
    SDL_Joystick* joystick = Joystick(number);
    if (joystick == nullptr) return false;
    const char* name = SDL_JoystickName(joystick);
    caps->name = name != nullptr ? name : "";
    caps->axes = std::min(SDL_JoystickNumAxes(joystick), 6);
    caps->buttons = std::min(SDL_JoystickNumButtons(joystick), 32);
    // The first two axes have no flag; four axes give Z and R, 0x03.
    static constexpr uint32_t kAxisFlags[6] = {0, 0, kJoyCapsHasZ, kJoyCapsHasR, kJoyCapsHasU, kJoyCapsHasV};
    caps->flags = 0;
    for (int i = 0; i < caps->axes; ++i)
        caps->flags |= kAxisFlags[i];
    if (SDL_JoystickNumHats(joystick) > 0) caps->flags |= kJoyCapsHasPov | kJoyCapsPov4Dir;
    return true;
}

// Clearing each slot lets a later query open the device again.
void PlatformJoy_CloseAll()
{
    for (SDL_Joystick*& joystick : g_joysticks)
    {
        if (joystick != nullptr) SDL_JoystickClose(joystick);
        joystick = nullptr;
    }
}
