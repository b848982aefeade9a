// The two simple joysticks (numbers 0 and 1): the first two SDL joysticks,
// read with positions 0..65535 per axis (centre 32767), a 32-bit button word
// and a point-of-view hat in hundredths of degrees.
#pragma once

#include <cstdint>
#include <string>

constexpr int kPlatformJoysticks = 2;
constexpr uint32_t kJoyPovCentred = 65535;

// Capability flags.
constexpr uint32_t kJoyCapsHasZ = 0x01;
constexpr uint32_t kJoyCapsHasR = 0x02;
constexpr uint32_t kJoyCapsHasU = 0x04;
constexpr uint32_t kJoyCapsHasV = 0x08;
constexpr uint32_t kJoyCapsHasPov = 0x10;
constexpr uint32_t kJoyCapsPov4Dir = 0x20;

struct PlatformJoyState
{
    uint32_t axes[6] = {32767, 32767, 32767, 32767, 32767, 32767}; // x, y, z, r, u, v
    uint32_t buttons = 0;                                          // button n (1..32) is bit n - 1
    uint32_t pov = kJoyPovCentred;
};

struct PlatformJoyCaps
{
    std::string name;
    int axes = 0;
    int buttons = 0;
    uint32_t flags = 0;
};

// False when no joystick has that number.
bool PlatformJoy_GetState(int number, PlatformJoyState* state);
bool PlatformJoy_GetCaps(int number, PlatformJoyCaps* caps);
// Closes the joysticks held open (end of a pass, tests).
void PlatformJoy_CloseAll();
