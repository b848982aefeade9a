// The one top-level window of the runner, its message queue, cursor,
// clipboard and the displays it can be shown on. Backed by SDL2; nothing
// above src/platform/ sees SDL.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window/WindowMessages.h"

struct PlatformRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// The window procedure: answers the message's result. Messages it does not
// consume entirely are passed on to PlatformWindow_DefProc by the procedure.
using PlatformWindowProc = int64_t (*)(uint32_t message, uint64_t wParam, int64_t lParam);

struct PlatformWindowDesc
{
    std::string title;
    int x = 0; // client area's top-left on the screen
    int y = 0;
    int width = 640; // client size
    int height = 480;
    bool borderless = false;
    bool resizable = false;
    PlatformWindowProc proc = nullptr;
};

// Starts the video, event, joystick and game-controller parts of SDL once;
// later calls answer the first result. False when no video driver works.
bool Platform_StartVideo();

bool PlatformWindow_Create(const PlatformWindowDesc& desc);
bool PlatformWindow_Exists();
// Sends WM_DESTROY to the procedure, then destroys the window.
void PlatformWindow_Destroy();
// The native window behind the platform window (an SDL_Window*), for the
// graphics device; null without a window.
void* PlatformWindow_NativeHandle();

void PlatformWindow_SetTitle(const char* utf8);
std::string PlatformWindow_GetTitle();

// Client rectangle (0, 0, width, height); false without a window.
bool PlatformWindow_GetClientRect(PlatformRect* rect);
// Outer rectangle on the screen: the client area widened by the frame the
// window manager draws (known only once the window is mapped; 0 before).
bool PlatformWindow_GetWindowRect(PlatformRect* rect);
// Screen position of the client area's top-left corner.
bool PlatformWindow_ClientToScreen(int* x, int* y);
// Moves the outer rectangle's top-left corner to (x, y).
void PlatformWindow_Move(int x, int y);
void PlatformWindow_SetClientSize(int width, int height);
// Full screen covers the display in its desktop mode, or in the mode
// switched to (DisplayModes.h); leaving full screen gives the display its
// desktop mode back.
void PlatformWindow_SetFullScreen(bool on);
bool PlatformWindow_IsFullScreen();
// Asks the procedure for its size limits (WM_GETMINMAXINFO) and hands them to
// the window manager.
void PlatformWindow_RefreshSizeLimits();
bool PlatformWindow_HasFocus();
// Pixels per logical inch of the window's display along x and y; false
// without a window or when the display does not say.
bool PlatformWindow_GetDisplayDpi(float* x, float* y);
// Shows the window and brings it to the front.
void PlatformWindow_Raise();
// Caption height and sizing-frame thickness of a decorated window, as the
// window manager reports them for the current window (0 when unknown).
int PlatformWindow_CaptionHeight();
int PlatformWindow_FrameSize();

// What a message does when the procedure leaves it to the platform.
int64_t PlatformWindow_DefProc(uint32_t message, uint64_t wParam, int64_t lParam);
// Calls the window procedure at once (no window needed).
int64_t PlatformWindow_Send(uint32_t message, uint64_t wParam, int64_t lParam);

// The message queue. Post appends; Peek takes the next message, first from
// what was posted, then from the SDL events waiting, each translated into the
// messages the procedure expects. False when nothing is waiting.
void PlatformMessages_Post(const PlatformMessage& message);
bool PlatformMessages_Peek(PlatformMessage* message);
// Hands a message to the procedure (or to DefProc without one).
int64_t PlatformMessages_Dispatch(const PlatformMessage& message);
// Drops every queued message (tests).
void PlatformMessages_Clear();

// Displays.
int PlatformDisplay_Count();
// Full size of a display (display 0 is the primary one); false when it
// cannot be read.
bool PlatformDisplay_GetBounds(int display, PlatformRect* rect);
// The part of a display not taken by panels and docks.
bool PlatformDisplay_GetWorkArea(int display, PlatformRect* rect);

// Mouse.
void PlatformMouse_GetScreenPosition(int* x, int* y);
// Puts the cursor at a client position of the window.
void PlatformMouse_SetClientPosition(int x, int y);
void PlatformMouse_Capture(bool on);

// System cursors, in the slot order the runner's cursor table uses.
enum PlatformCursor : int
{
    kCursorArrow = 0,
    kCursorNone,
    kCursorCross,
    kCursorIBeam,
    kCursorSizeNESW,
    kCursorSizeNS,
    kCursorSizeNWSE,
    kCursorSizeWE,
    kCursorUpArrow,
    kCursorWait,
    kCursorHand,
    kCursorNo,
    kCursorAppStarting,
    kCursorHelp,
    kCursorSizeAll,
    kCursorCount
};
// Shows the cursor of that slot over the window; kCursorNone or any value
// outside the table hides it.
void PlatformCursor_Show(int slot);
// The slot shown last (kCursorNone while hidden).
int PlatformCursor_Current();

// Clipboard (UTF-8 on this side).
bool PlatformClipboard_HasText();
std::string PlatformClipboard_GetText();
// An empty text empties the clipboard.
void PlatformClipboard_SetText(const std::string& text);
