/*
 * Creates the runner's window and turns its platform messages into input events, focus changes and
 * resize requests. WindowProc sends keys, characters, mouse and wheel to the IO_ functions,
 * splitting Shift, Control and Alt into a generic and a sided key first. A size change reads the
 * live sizes into g_Window and leaves a pending size with a countdown in g_GraphicsDevice; nothing
 * is resized here. Window_Create fills g_Window before it asks the platform for the window,
 * because messages can reach WindowProc while the window is still being made.
 */
#include "runner/Window.h"

#include <algorithm>

#include "core/Console.h"
#include "core/Error.h"
#include "core/GameHeader.h"
#include "core/RunnerOptions.h"
#include "graphics/GraphicsDevice.h"
#include "platform/input/PlatformKeyboard.h"
#include "platform/window/PlatformWindow.h"
#include "runner/Gamepad.h"
#include "runner/InputState.h"
#include "runner/Step.h"
#include "runner/WindowGeometry.h"
#include "services/PlatformEvents.h"
#include "world/RoomRequest.h"

WindowContext g_Window;

namespace
{

bool KeyHeld(int vk)
{
    // The top bit of the 16-bit state says the key is down now; the low bit is the toggle state
    // and must not count.
    return (PlatformKeyboard_GetKeyState(vk) & 0x8000) != 0;
}

int ScanBits(int64_t lParam)
{
    return int((lParam >> kKeyScanShift) & 0xFF);
}

// Refreshes the kept client and outer sizes from the live window.
void ReadSizes()
{
    // The two queries stand apart: if one fails, its old numbers stay in place.
    PlatformRect client, outer;
    if (PlatformWindow_GetClientRect(&client))
    {
        g_Window.clientWidth = client.Width();
        g_Window.clientHeight = client.Height();
    }
    if (PlatformWindow_GetWindowRect(&outer))
    {
        g_Window.windowWidth = outer.Width();
        g_Window.windowHeight = outer.Height();
    }
}

// Each request overwrites the pending size and starts the countdown at 10 again, so during a run
// of size changes the last one wins.
void AskForNewSize(int width, int height)
{
    g_GraphicsDevice.windowChanged = true;
    g_GraphicsDevice.pendingWidth = width;
    g_GraphicsDevice.pendingHeight = height;
    g_GraphicsDevice.resetCountdown = 10;
}

// While the user drags the border, sizes are left to WM_EXITSIZEMOVE, which asks once at the end.
// Full screen and minimising ask for nothing.
void OnSize(uint64_t kind)
{
    if (g_Window.sizing || g_GraphicsDevice.fullScreen) return;
    if (kind != SIZE_RESTORED && kind != SIZE_MAXIMIZED) return;
    ReadSizes();
    // The size message of the window's creation leaves the display alone.
    if (g_Window.firstSize)
    {
        g_Window.firstSize = false;
        return;
    }
    // A client area without width passes -1 for both sides in place of a real size.
    if (g_Window.clientWidth == 0)
        AskForNewSize(-1, -1);
    else
        AskForNewSize(g_Window.clientWidth, g_Window.clientHeight);
}

// The limits in g_Window are client sizes, but the platform wants outer ones, so the frame's share
// is added. With an outer width of 816 and a client width of 800, a minimum of 320 becomes 336.
// Limits of 0 or less leave the platform's value alone.
void OnGetMinMaxInfo(int64_t lParam)
{
    auto* info = reinterpret_cast<PlatformMinMaxInfo*>(static_cast<intptr_t>(lParam));
    if (info == nullptr || g_Window.clientWidth <= 0) return;
    int dx = g_Window.windowWidth - g_Window.clientWidth;
    int dy = g_Window.windowHeight - g_Window.clientHeight;
    if (g_Window.minWidth > 0) info->minTrackWidth = g_Window.minWidth + dx;
    if (g_Window.minHeight > 0) info->minTrackHeight = g_Window.minHeight + dy;
    if (g_Window.maxWidth > 0) info->maxTrackWidth = g_Window.maxWidth + dx;
    if (g_Window.maxHeight > 0) info->maxTrackHeight = g_Window.maxHeight + dy;
}

// Shift, Control and Alt arrive as their generic code; the runner also sees
// the side-specific one.
void KeyDownMessage(uint32_t message, uint64_t wParam, int64_t lParam)
{
    int key = int(wParam & 0xFFFF);
    bool repeat = (lParam & kKeyRepeatBit) != 0;
    bool extended = (lParam & kKeyExtendedBit) != 0;
    switch (key)
    {
    case VK_MENU:
        Window_KeyDown(VK_MENU, repeat);
        Window_KeyDown(extended ? VK_RMENU : VK_LMENU, repeat);
        return;
    case VK_CONTROL:
        Window_KeyDown(VK_CONTROL, repeat);
        Window_KeyDown(extended ? VK_RCONTROL : VK_LCONTROL, repeat);
        return;
    case VK_SHIFT:
        Window_KeyDown(VK_SHIFT, repeat);
        // Shift does not use the extended bit for its side, so the live key state decides. The
        // scan code is kept because at release the right key no longer reads as held; KeyUpMessage
        // compares against it.
        if (KeyHeld(VK_RSHIFT))
        {
            g_Window.rightShiftScan = ScanBits(lParam);
            Window_KeyDown(VK_RSHIFT, repeat);
        }
        else
        {
            Window_KeyDown(VK_LSHIFT, repeat);
        }
        return;
    default:
        break;
    }
    // Alt+F4 in a game started by another game with a way back ends this game.
    if (message == WM_SYSKEYDOWN && key == VK_F4 && g_Error.errorEndsGameOnly)
        RoomRequest = ROOM_REQUEST_END_GAME;
    Window_KeyDown(key, repeat);
}

void KeyUpMessage(uint64_t wParam, int64_t lParam)
{
    int key = int(wParam & 0xFFFF);
    bool extended = (lParam & kKeyExtendedBit) != 0;
    switch (key)
    {
    case VK_MENU:
        Window_KeyUp(VK_MENU);
        Window_KeyUp(extended ? VK_RMENU : VK_LMENU);
        return;
    case VK_CONTROL:
        Window_KeyUp(VK_CONTROL);
        Window_KeyUp(extended ? VK_RCONTROL : VK_LCONTROL);
        return;
    case VK_SHIFT:
        Window_KeyUp(VK_SHIFT);
        Window_KeyUp(ScanBits(lParam) == g_Window.rightShiftScan ? VK_RSHIFT : VK_LSHIFT);
        return;
    default:
        Window_KeyUp(key);
        return;
    }
}

} // namespace

void Window_ResetState()
{
    // This also sets firstSize again, so the first restored or maximised size message after it is
    // swallowed once more.
    g_Window = WindowContext{};
}

void Window_Create(int width, int height)
{
    uint32_t info = g_GameHeader.infoFlags;
    bool noFrame = (info & kInfoNoFrame) != 0;
    PlatformRect screen{0, 0, width, height};
    PlatformDisplay_GetBounds(0, &screen);
    // Caption and frame take height from the client area. With a caption of 23 and a frame of 8
    // the allowance is 39, so a 1080-high request on a 1080-high screen gets 1041.
    int allowance = noFrame ? 0 : PlatformWindow_CaptionHeight() + 2 * PlatformWindow_FrameSize();
    // The defaults keep the requested size, while the client size below is clamped to the screen.
    g_Window.defaultWidth = width;
    g_Window.defaultHeight = height;
    g_Window.clientWidth = std::min(width, screen.Width());
    g_Window.clientHeight = std::min(height, screen.Height() - allowance);

    // No frame wins over sizeable when both flags are set.
    g_Window.style = noFrame ? kStylePopup : (info & kInfoSizeable) ? kStyleSizeable : kStyleFixed;
    g_GraphicsDevice.windowedStyle = g_Window.style;
    g_GraphicsDevice.windowedWidth = g_GraphicsDevice.clientLimitWidth = g_Window.clientWidth;
    g_GraphicsDevice.windowedHeight = g_GraphicsDevice.clientLimitHeight = g_Window.clientHeight;
    // A full-screen start creates a frameless window, yet windowedStyle above still holds the
    // style meant for windowed mode.
    uint32_t createStyle = (info & kInfoFullScreen) ? kStylePopup : g_Window.style;
    g_RunnerLog->Output("AdjustWindowRectEx\n");
    // The outer size stands in as the client size for centring; ReadSizes puts in the real one
    // after creation.
    g_Window.windowWidth = g_Window.clientWidth;
    g_Window.windowHeight = g_Window.clientHeight;

    g_RunnerLog->Output("RegisterClassEx\n");
    g_RunnerLog->Output("CreateWindowEx\n");
    PlatformWindowDesc desc;
    desc.x = screen.left + (screen.Width() - g_Window.windowWidth) / 2;
    desc.y = screen.top + (screen.Height() - g_Window.windowHeight) / 2;
    desc.width = g_Window.clientWidth;
    desc.height = g_Window.clientHeight;
    desc.borderless = createStyle == kStylePopup;
    desc.resizable = createStyle == kStyleSizeable;
    desc.proc = WindowProc;
    if (!PlatformWindow_Create(desc))
    {
        g_GameOutput->Output("Failed to create mainwindow\n");
        return;
    }
    g_Window.created = true;
    ReadSizes();
    Window_SetCaption(g_GameHeader.displayName.c_str());

    // The header and the runner options must both allow the cursor, otherwise the window starts
    // with it hidden.
    if ((info & kInfoShowCursor) && g_RunnerOptions.showCursor)
    {
        g_Window.cursorSlot = kCursorArrow;
        g_Window.cursorConstant = 0;
    }
    else
    {
        g_Window.cursorSlot = kCursorNone;
        g_Window.cursorConstant = -1;
    }
    PlatformCursor_Show(g_Window.cursorSlot);
}

int64_t WindowProc(uint32_t message, uint64_t wParam, int64_t lParam)
{
    switch (message)
    {
    case WM_DESTROY:
        PlatformMessages_Post({WM_QUIT, 0, 0});
        break;
    case WM_SIZE:
        OnSize(wParam);
        break;
    case WM_ACTIVATE:
        // A low word of 0 means the window is being deactivated; the pause is requested only if
        // lParam names no other window.
        if ((wParam & 0xFFFF) == 0 && lParam == 0) SetPauseEventPending();
        break;
    case WM_SETFOCUS:
        g_Window.focus = 1;
        return 0;
    case WM_KILLFOCUS:
        g_Window.focus = 0;
        return 0;
    case WM_CLOSE:
        PlatformWindow_Destroy();
        return 0;
    case WM_ACTIVATEAPP:
        g_Window.focus = wParam != 0 ? 1 : 0;
        break;
    case WM_SETCURSOR:
        if ((lParam & 0xFFFF) != 1) break;
        // A constant outside the table changed nothing shown: the last cursor stays.
        PlatformCursor_Show(g_RunnerOptions.showCursor ? g_Window.cursorSlot : kCursorNone);
        return 1;
    case WM_GETMINMAXINFO:
        OnGetMinMaxInfo(lParam);
        break;
    case WM_NCACTIVATE:
        // Activation of the frame restores the focus flag if it was still cleared.
        if (g_Window.focus == 0 && wParam == 1) g_Window.focus = 1;
        break;
    // Releases over the frame count as well, so that the capture count can fall back to 0.
    case WM_NCLBUTTONUP:
    case WM_LBUTTONUP:
        Window_ButtonUp(1, lParam);
        break;
    case WM_NCRBUTTONUP:
    case WM_RBUTTONUP:
        Window_ButtonUp(2, lParam);
        break;
    case WM_NCMBUTTONUP:
    case WM_MBUTTONUP:
        Window_ButtonUp(3, lParam);
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Returning 0 keeps key messages from PlatformWindow_DefProc, so its own key handling does
        // not run.
        KeyDownMessage(message, wParam, lParam);
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        KeyUpMessage(wParam, lParam);
        return 0;
    case WM_CHAR:
        IO_CharMessage(uint16_t(wParam & 0xFFFF));
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are reserved for the system and are masked off.
        // With SC_KEYMENU, lParam holds the character typed with Alt, here 13 for Enter.
        if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == 13 && g_RunnerOptions.altEnterFullScreen)
            Window_SetFullScreen(!Window_IsFullScreen());
        break;
    case WM_MOUSEMOVE:
        IO_MouseMoveMessage(PointParamX(lParam), PointParamY(lParam));
        break;
    case WM_LBUTTONDOWN:
        Window_ButtonDown(1, lParam);
        break;
    case WM_RBUTTONDOWN:
        Window_ButtonDown(2, lParam);
        break;
    case WM_MBUTTONDOWN:
        Window_ButtonDown(3, lParam);
        break;
    case WM_MOUSEWHEEL:
        Window_Wheel(wParam);
        return 0;
    case WM_SIZING:
        g_Window.sizing = true;
        return 0;
    case WM_DEVICECHANGE:
        Joystick_Detect();
        XInput_Detect();
        break;
    case WM_EXITSIZEMOVE:
        if (g_Window.sizing)
        {
            g_Window.sizing = false;
            ReadSizes();
            // Both sides are raised to at least 1, so a drag never asks for an empty size.
            AskForNewSize(std::max(g_Window.clientWidth, 1), std::max(g_Window.clientHeight, 1));
        }
        return 0;
    default:
        break;
    }
    return PlatformWindow_DefProc(message, wParam, lParam);
}

void Window_BringToFront()
{
    if (PlatformWindow_Exists()) PlatformWindow_Raise();
}

void Window_Destroy()
{
    PlatformWindow_Destroy();
    g_Window.created = false;
}

int Window_GetDefaultWidth()
{
    return g_Window.defaultWidth;
}
int Window_GetDefaultHeight()
{
    return g_Window.defaultHeight;
}

void Window_ButtonDown(int button, int64_t lParam)
{
    // The mouse stays with the window while any button is held, so the
    // release reaches it even outside.
    if (++g_Window.captureCount == 1) PlatformMouse_Capture(true);
    IO_ButtonDownMessage(button, int(lParam & 0xFFFF), int((lParam >> 16) & 0xFFFF));
}

// A release can arrive without a counted press, for one made over the frame. The count is
// therefore held at 0, or the next press would not reach 1 and would not capture the mouse.
void Window_ButtonUp(int button, int64_t lParam)
{
    if (--g_Window.captureCount <= 0)
    {
        g_Window.captureCount = 0;
        PlatformMouse_Capture(false);
    }
    IO_ButtonUpMessage(button, int(lParam & 0xFFFF), int((lParam >> 16) & 0xFFFF));
}

void Window_KeyDown(int key, bool repeat)
{
    // Shift is 1, Alt 2 and Control 4, so Control with Shift gives 5.
    int modifiers = (KeyHeld(VK_SHIFT) ? 1 : 0) | (KeyHeld(VK_MENU) ? 2 : 0) | (KeyHeld(VK_CONTROL) ? 4 : 0);
    IO_KeyDownMessage(key, modifiers, repeat);
}

void Window_KeyUp(int key)
{
    int modifiers = (KeyHeld(VK_SHIFT) ? 1 : 0) | (KeyHeld(VK_MENU) ? 2 : 0) | (KeyHeld(VK_CONTROL) ? 4 : 0);
    IO_KeyUpMessage(key, modifiers);
}

void Window_Wheel(uint64_t wParam)
{
    // The upper word is signed: 0xFF88 reads as -120 and counts as down. Each message gives one
    // wheel event however large the delta is, and a delta of 0 gives none.
    int delta = int16_t(uint16_t((wParam >> 16) & 0xFFFF));
    if (delta > 0) IO_WheelUpMessage();
    if (delta < 0) IO_WheelDownMessage();
}
