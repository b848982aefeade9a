// The runner's one window: its creation from the game-data header and the
// window procedure, the only place where key, character, mouse-button, wheel
// and mouse-move messages enter the runner.
#pragma once

#include <cstdint>
#include <string>

// Window styles, as stored for later resizing.
constexpr uint32_t kStylePopup = 0x80000000u;    // no frame
constexpr uint32_t kStyleSizeable = 0x00CF0000u; // frame, sizing border, maximise box
constexpr uint32_t kStyleFixed = 0x00CA0000u;    // caption, system menu, minimise box

struct WindowContext
{
    bool created = false;
    uint32_t style = kStyleFixed;
    int32_t defaultWidth = 0; // the game-data header's size
    int32_t defaultHeight = 0;
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    int32_t windowWidth = 0; // outer size
    int32_t windowHeight = 0;
    int32_t minWidth = -1; // client size limits, -1 unset
    int32_t maxWidth = -1;
    int32_t minHeight = -1;
    int32_t maxHeight = -1;
    int32_t focus = 1;
    int32_t captureCount = 0;
    bool sizing = false;
    bool firstSize = true;
    int32_t rightShiftScan = 0;
    int32_t cursorConstant = 0; // 0 arrow, -1 hidden
    int32_t cursorSlot = 0;     // cursor table slot shown over the client area (1: none)
    std::string caption;
    uint32_t colour = 0xFFFFFFFFu;
};
extern WindowContext g_Window;

// Back to the values of process start (tests); does not touch a live window.
void Window_ResetState();

// Creates the window at the header's size (clamped to the screen). Failures
// are logged; the runner goes on without a window.
void Window_Create(int width, int height);
int64_t WindowProc(uint32_t message, uint64_t wParam, int64_t lParam);
void Window_BringToFront();
void Window_Destroy();
int Window_GetDefaultWidth();
int Window_GetDefaultHeight();

// Per-message helpers of the procedure.
void Window_ButtonDown(int button, int64_t lParam);
void Window_ButtonUp(int button, int64_t lParam);
void Window_KeyDown(int key, bool repeat);
void Window_KeyUp(int key);
void Window_Wheel(uint64_t wParam);
