// Run mode of the process: whether it runs headless (no dialogs, no splash,
// no echo on standard output) and whether a display is there to show anything
// on. The runner sets the headless switch from -headless; everything that
// could block on a user reads it from here.
#pragma once

void Platform_SetHeadless(bool headless);
bool Platform_IsHeadless();

// True when a window could be shown: an X11 or Wayland display is named and
// SDL is not told to use a video driver that draws nowhere.
bool Platform_HasDisplay();
