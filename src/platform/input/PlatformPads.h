// Up to four game pads in fixed slots 0..3, read as one state record per pad
// with the button word, triggers and sticks of a standard game pad. SDL game
// controllers fill the slots in the order they appear; a slot keeps its pad
// until that pad goes away.
#pragma once

#include <cstdint>

// Bits of the button word.
constexpr uint16_t kPadDpadUp = 0x0001;
constexpr uint16_t kPadDpadDown = 0x0002;
constexpr uint16_t kPadDpadLeft = 0x0004;
constexpr uint16_t kPadDpadRight = 0x0008;
constexpr uint16_t kPadStart = 0x0010;
constexpr uint16_t kPadBack = 0x0020;
constexpr uint16_t kPadLeftThumb = 0x0040;
constexpr uint16_t kPadRightThumb = 0x0080;
constexpr uint16_t kPadLeftShoulder = 0x0100;
constexpr uint16_t kPadRightShoulder = 0x0200;
constexpr uint16_t kPadA = 0x1000;
constexpr uint16_t kPadB = 0x2000;
constexpr uint16_t kPadX = 0x4000;
constexpr uint16_t kPadY = 0x8000;

constexpr int kPlatformPadSlots = 4;

struct PlatformPadState
{
    uint16_t buttons = 0;
    uint8_t leftTrigger = 0; // 0..255
    uint8_t rightTrigger = 0;
    int16_t thumbLX = 0; // sticks: -32768..32767, up and right positive
    int16_t thumbLY = 0;
    int16_t thumbRX = 0;
    int16_t thumbRY = 0;
};

// Pad kinds, as the runner describes them.
enum PlatformPadSubtype : int
{
    kPadSubtypeGamepad = 1,
    kPadSubtypeWheel = 2,
    kPadSubtypeArcadeStick = 3,
    kPadSubtypeFlightStick = 4,
    kPadSubtypeDancePad = 5,
    kPadSubtypeGuitar = 6,
    kPadSubtypeDrumKit = 8,
};

// Starts the game-controller part of SDL; false when it cannot run (then no
// pad ever connects).
bool PlatformPads_Start();
// Takes in pads that appeared and frees the slots of pads that went away.
void PlatformPads_Refresh();
// The state of the pad in a slot; false when the slot holds no pad.
bool PlatformPads_GetState(int slot, PlatformPadState* state);
// False when the slot holds no pad.
bool PlatformPads_GetSubtype(int slot, int* subtype);
// Motor speeds 0..65535; sent again by the caller at every step.
void PlatformPads_SetVibration(int slot, uint16_t left, uint16_t right);
// Closes every pad (end of a pass).
void PlatformPads_Stop();
