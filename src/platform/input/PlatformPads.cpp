#include "platform/input/PlatformPads.h"

#include <SDL.h>

#include <algorithm>
#include <array>

namespace
{

struct PadsPlatform
{
    bool started = false;
    std::array<SDL_GameController*, kPlatformPadSlots> slots{};
};
PadsPlatform g_pads;

bool IsOpen(SDL_JoystickID id)
{
    for (SDL_GameController* pad : g_pads.slots)
        if (pad != nullptr && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return true;
    return false;
}

int16_t StickValue(SDL_GameController* pad, SDL_GameControllerAxis axis, bool flip)
{
    int value = SDL_GameControllerGetAxis(pad, axis);
    // SDL counts down as positive on the vertical axes; the pad record counts
    // up. A plain negation keeps a stick at rest at exactly 0.
    if (flip) value = -value;
    return int16_t(std::clamp(value, -32768, 32767));
}

uint8_t TriggerValue(SDL_GameController* pad, SDL_GameControllerAxis axis)
{
    int value = SDL_GameControllerGetAxis(pad, axis); // 0..32767
    return uint8_t(std::clamp(value, 0, 32767) * 255 / 32767);
}

struct ButtonBit
{
    SDL_GameControllerButton button;
    uint16_t bit;
};
constexpr ButtonBit kButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadDpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadDpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadDpadRight},
    {SDL_CONTROLLER_BUTTON_START, kPadStart},
    {SDL_CONTROLLER_BUTTON_BACK, kPadBack},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, kPadLeftThumb},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kPadRightThumb},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kPadLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadRightShoulder},
    {SDL_CONTROLLER_BUTTON_A, kPadA},
    {SDL_CONTROLLER_BUTTON_B, kPadB},
    {SDL_CONTROLLER_BUTTON_X, kPadX},
    {SDL_CONTROLLER_BUTTON_Y, kPadY},
};

} // namespace

bool PlatformPads_Start()
{
    if (!g_pads.started)
        g_pads.started =
            SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) == 0;
    return g_pads.started;
}

void PlatformPads_Refresh()
{
    if (!g_pads.started) return;
    SDL_GameControllerUpdate();
    for (SDL_GameController*& pad : g_pads.slots)
    {
        if (pad != nullptr && !SDL_GameControllerGetAttached(pad))
        {
            SDL_GameControllerClose(pad);
            pad = nullptr;
        }
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
    {
        if (!SDL_IsGameController(i) || IsOpen(SDL_JoystickGetDeviceInstanceID(i))) continue;
        auto freeSlot = std::find(g_pads.slots.begin(), g_pads.slots.end(), nullptr);
        if (freeSlot == g_pads.slots.end()) break;
        *freeSlot = SDL_GameControllerOpen(i);
    }
}

bool PlatformPads_GetState(int slot, PlatformPadState* state)
{
    if (slot < 0 || slot >= kPlatformPadSlots || g_pads.slots[slot] == nullptr) return false;
    SDL_GameController* pad = g_pads.slots[slot];
    SDL_GameControllerUpdate();
    if (!SDL_GameControllerGetAttached(pad)) return false;
    *state = PlatformPadState{};
    for (const ButtonBit& entry : kButtons)
        if (SDL_GameControllerGetButton(pad, entry.button)) state->buttons |= entry.bit;
    state->leftTrigger = TriggerValue(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    state->rightTrigger = TriggerValue(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    state->thumbLX = StickValue(pad, SDL_CONTROLLER_AXIS_LEFTX, false);
    state->thumbLY = StickValue(pad, SDL_CONTROLLER_AXIS_LEFTY, true);
    state->thumbRX = StickValue(pad, SDL_CONTROLLER_AXIS_RIGHTX, false);
    state->thumbRY = StickValue(pad, SDL_CONTROLLER_AXIS_RIGHTY, true);
    return true;
}

bool PlatformPads_GetSubtype(int slot, int* subtype)
{
    if (slot < 0 || slot >= kPlatformPadSlots || g_pads.slots[slot] == nullptr) return false;
    switch (SDL_JoystickGetType(SDL_GameControllerGetJoystick(g_pads.slots[slot])))
    {
    case SDL_JOYSTICK_TYPE_WHEEL:
        *subtype = kPadSubtypeWheel;
        break;
    case SDL_JOYSTICK_TYPE_ARCADE_STICK:
        *subtype = kPadSubtypeArcadeStick;
        break;
    case SDL_JOYSTICK_TYPE_FLIGHT_STICK:
        *subtype = kPadSubtypeFlightStick;
        break;
    case SDL_JOYSTICK_TYPE_DANCE_PAD:
        *subtype = kPadSubtypeDancePad;
        break;
    case SDL_JOYSTICK_TYPE_GUITAR:
        *subtype = kPadSubtypeGuitar;
        break;
    case SDL_JOYSTICK_TYPE_DRUM_KIT:
        *subtype = kPadSubtypeDrumKit;
        break;
    default:
        *subtype = kPadSubtypeGamepad;
        break;
    }
    return true;
}

void PlatformPads_SetVibration(int slot, uint16_t left, uint16_t right)
{
    if (slot < 0 || slot >= kPlatformPadSlots || g_pads.slots[slot] == nullptr) return;
    // Held a little longer than a step, since it is sent again every step.
    SDL_GameControllerRumble(g_pads.slots[slot], left, right, 250);
}

void PlatformPads_Stop()
{
    for (SDL_GameController*& pad : g_pads.slots)
    {
        if (pad != nullptr) SDL_GameControllerClose(pad);
        pad = nullptr;
    }
}
