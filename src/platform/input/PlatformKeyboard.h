// Keyboard state as the runner asks for it: by virtual-key code (0..255,
// the numbering the window messages use). The state follows the key messages
// the platform queue produces, so it matches the message being handled.
#pragma once

#include <cstdint>

// Virtual-key codes the platform itself produces or tests by name.
constexpr int VK_BACK = 8;
constexpr int VK_TAB = 9;
constexpr int VK_RETURN = 13;
constexpr int VK_SHIFT = 16;
constexpr int VK_CONTROL = 17;
constexpr int VK_MENU = 18;
constexpr int VK_CAPITAL = 20;
constexpr int VK_ESCAPE = 27;
constexpr int VK_SPACE = 32;
constexpr int VK_F4 = 115;
constexpr int VK_F10 = 121;
constexpr int VK_NUMLOCK = 144;
constexpr int VK_SCROLL = 145;
constexpr int VK_LSHIFT = 160;
constexpr int VK_RSHIFT = 161;
constexpr int VK_LCONTROL = 162;
constexpr int VK_RCONTROL = 163;
constexpr int VK_LMENU = 164;
constexpr int VK_RMENU = 165;

// Bit 15 set while the key is down; bit 0 the toggle of NumLock, CapsLock and
// ScrollLock (and of every key, flipped on each press).
int16_t PlatformKeyboard_GetKeyState(int vk);
// The same, read for "now" rather than for the current message; the two agree
// on this platform because the state is kept by the translation of events.
int16_t PlatformKeyboard_GetAsyncKeyState(int vk);

// A synthetic key event: queued as the key messages a real key would give
// (the left-hand key for Shift, Control and Alt). A lock key press also flips
// that lock's toggle.
void PlatformKeyboard_SendKey(int vk, bool up);

// Forgets every held key and toggle (tests, and a new window); while video
// runs the lock toggles are read from the system again.
void PlatformKeyboard_Reset();
