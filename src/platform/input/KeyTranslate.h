// Platform-internal: turns SDL key events into the key and character messages
// of the window procedure. Only src/platform/ includes this.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/window/WindowMessages.h"

// The virtual-key code of an SDL scancode (0 when the key has none). The
// keypad's digit keys give the numpad codes while NumLock is on and the
// navigation codes otherwise. scanBits receives the scan code put into the
// message's lParam, extended whether the key is one of the extended keys.
int KeyTranslate_VirtualKey(SDL_Scancode scancode, bool numLock, int* scanBits, bool* extended);

// Appends the messages of one SDL event (key down/up, text input) and updates
// the key state. Answers false for events that are not keyboard events.
bool KeyTranslate_Event(const SDL_Event& event, std::vector<PlatformMessage>& out);

// Key-state bookkeeping shared with PlatformKeyboard.cpp.
void KeyState_Set(int vk, bool down);
bool KeyState_IsDown(int vk);
bool KeyState_NumLock();

// The messages a key event produces; repeat marks an auto-repeat key-down.
void KeyTranslate_KeyMessages(int vk, int scanBits, bool extended, bool up, bool repeat, bool altHeld,
                              std::vector<PlatformMessage>& out);
