// The display's process-wide state: what the window code asks of the
// graphics device (a new drawing size, a device reset, full screen) and what
// the device tells the window code (drawing size, application surface).
#pragma once

#include <cstdint>

struct DisplayState
{
    int32_t pendingWidth = -1; // drawing size waiting to be applied, -1 for none
    int32_t pendingHeight = -1;
    // Frames until the device is reset: 1 resets it at the next frame, 2..10
    // first resize the window.
    int32_t resetCountdown = 0;
    bool windowChanged = false;
    bool fullScreen = false;
    int32_t windowedWidth = 0; // drawing size remembered when full screen was asked for
    int32_t windowedHeight = 0;
    int32_t drawWidth = 0; // current drawing (window) size
    int32_t drawHeight = 0;
    int32_t surfaceWidth = 0; // application surface, the GEN8 size at first
    int32_t surfaceHeight = 0;
    bool surfaceInUse = false;
    bool surfaceKeepAspect = false;
    float surfaceScaleX = 1.0f; // the draw pass's scale of the surface
    float surfaceScaleY = 1.0f;
    int32_t guiWidth = -1; // display_set_gui_size, -1 while unset
    int32_t guiHeight = -1;
    uint32_t windowedStyle = 0; // style of the window when not full screen
};
extern DisplayState g_DisplayState;

// Back to the values of process start (tests).
void DisplayState_Reset();
