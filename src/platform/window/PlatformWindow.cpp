/*
 * Runs one SDL window and turns SDL events into the messages that a window procedure handles.
 * PlatformMessages_Peek takes from the queue in g_win and, when that is empty, polls SDL and has
 * Translate fill it; PlatformMessages_Dispatch then hands the message to the procedure through
 * PlatformWindow_Send, which does not touch the queue. The window, procedure, queue and cursors
 * are shared through g_win, while g_videoStarted tells whether SDL's video is running. Creating a
 * window, reading the displays and using the clipboard start video themselves; polling and the
 * cursor calls do not.
 */
#include "platform/window/PlatformWindow.h"

#include <SDL.h>

#include <array>
#include <deque>
#include <vector>

#include "platform/gfx/GLContext.h"
#include "platform/input/KeyTranslate.h"
#include "platform/window/DisplayModes.h"

namespace
{

struct WindowPlatform
{
    // Null while there is no window.
    SDL_Window* window = nullptr;
    // Stays set after the window is destroyed, so sent messages still reach it until the next
    // PlatformWindow_Create replaces it.
    PlatformWindowProc proc = nullptr;
    std::deque<PlatformMessage> queue;
    // Each is made by PlatformCursor_Show when its slot is first needed and then reused; null
    // until then.
    std::array<SDL_Cursor*, kCursorCount> cursors{};
    int cursorShown = kCursorArrow;
};
WindowPlatform g_win;

int g_videoStarted = -1; // -1 not tried, 0 failed, 1 running

void Enqueue(const PlatformMessage& message)
{
    g_win.queue.push_back(message);
}

// Gives four zeros without a window or when SDL cannot tell the borders, so callers can do their
// sums without a test of their own.
void BorderSizes(int* top, int* left, int* bottom, int* right)
{
    *top = *left = *bottom = *right = 0;
    if (g_win.window == nullptr) return;
    if (SDL_GetWindowBordersSize(g_win.window, top, left, bottom, right) != 0)
        *top = *left = *bottom = *right = 0;
}

// Answers 0 for other buttons, which Translate takes as nothing to queue.
uint32_t ButtonDownMessage(int button)
{
    if (button == SDL_BUTTON_LEFT) return WM_LBUTTONDOWN;
    if (button == SDL_BUTTON_RIGHT) return WM_RBUTTONDOWN;
    if (button == SDL_BUTTON_MIDDLE) return WM_MBUTTONDOWN;
    return 0;
}

uint32_t ButtonUpMessage(int button)
{
    if (button == SDL_BUTTON_LEFT) return WM_LBUTTONUP;
    if (button == SDL_BUTTON_RIGHT) return WM_RBUTTONUP;
    if (button == SDL_BUTTON_MIDDLE) return WM_MBUTTONUP;
    return 0;
}

void TranslateWindowEvent(const SDL_WindowEvent& event)
{
    switch (event.event)
    {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    {
        // The event carries the new size but not whether the window is maximized, so that is read
        // from the window's flags.
        uint32_t flags = g_win.window != nullptr ? SDL_GetWindowFlags(g_win.window) : 0;
        uint64_t kind = (flags & SDL_WINDOW_MAXIMIZED) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        Enqueue({WM_SIZE, kind, MakePointParam(event.data1, event.data2)});
        break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
        Enqueue({WM_SIZE, SIZE_MINIMIZED, 0});
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // The order matters to a procedure that follows activation: on a gain the application
        // becomes active before the window, on a loss the window goes inactive first, and the
        // keyboard focus message comes last in both.
        Enqueue({WM_NCACTIVATE, 1, 0});
        Enqueue({WM_ACTIVATEAPP, 1, 0});
        Enqueue({WM_ACTIVATE, 1, 0});
        Enqueue({WM_SETFOCUS, 0, 0});
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Focus lost to another program: the other window is not ours (0).
        Enqueue({WM_NCACTIVATE, 0, 0});
        Enqueue({WM_ACTIVATE, 0, 0});
        Enqueue({WM_ACTIVATEAPP, 0, 0});
        Enqueue({WM_KILLFOCUS, 0, 0});
        break;
    case SDL_WINDOWEVENT_CLOSE:
        Enqueue({WM_CLOSE, 0, 0});
        break;
    default:
        break;
    }
}

void Translate(const SDL_Event& event)
{
    std::vector<PlatformMessage> keyMessages;
    // Keys are tried first. A true answer means the event is used up, even when it gave no
    // message; several messages keep their order.
    if (KeyTranslate_Event(event, keyMessages))
    {
        for (const PlatformMessage& message : keyMessages)
            Enqueue(message);
        return;
    }
    switch (event.type)
    {
    case SDL_MOUSEMOTION:
        // The cursor is chosen anew whenever it moves over the client area (1).
        Enqueue({WM_SETCURSOR, 0, 1});
        Enqueue({WM_MOUSEMOVE, 0, MakePointParam(event.motion.x, event.motion.y)});
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (uint32_t message = ButtonDownMessage(event.button.button))
            Enqueue({message, 0, MakePointParam(event.button.x, event.button.y)});
        break;
    case SDL_MOUSEBUTTONUP:
        if (uint32_t message = ButtonUpMessage(event.button.button))
            Enqueue({message, 0, MakePointParam(event.button.x, event.button.y)});
        break;
    case SDL_MOUSEWHEEL:
    {
        // A flipped wheel reports the opposite sign, so it is turned back here. A purely
        // horizontal scroll has y 0 and gives no message.
        int y = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        if (y == 0) break;
        // One notch is 120 in the wheel message's signed high word.
        int delta = y * 120;
        // Narrowing to 16 bits before the shift keeps the sign inside the high word: one notch
        // down is -120, or 0xFF88, and gives 0xFF880000. Without it the sign would spread into the
        // bits above.
        Enqueue({WM_MOUSEWHEEL, uint64_t(uint16_t(int16_t(delta))) << 16, 0});
        break;
    }
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window);
        break;
    // Plugging in and unplugging give the same message, which does not tell them apart.
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
        Enqueue({WM_DEVICECHANGE, 7, 0});
        break;
    // A quit request takes the same path as closing the window, so the procedure can answer it;
    // without a window it is dropped.
    case SDL_QUIT:
        if (g_win.window != nullptr) Enqueue({WM_CLOSE, 0, 0});
        break;
    default:
        break;
    }
}

// The slot must lie in 0 to kCursorCount - 1, and the table must keep the order of PlatformCursor.
// The entry for kCursorNone only fills its place, since PlatformCursor_Show returns before asking
// for it.
SDL_SystemCursor SystemCursorOf(int slot)
{
    // Slots without an SDL twin show the nearest cursor SDL has.
    static constexpr SDL_SystemCursor kTable[kCursorCount] = {
        SDL_SYSTEM_CURSOR_ARROW,     SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_CROSSHAIR,
        SDL_SYSTEM_CURSOR_IBEAM,     SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZENS,
        SDL_SYSTEM_CURSOR_SIZENWSE,  SDL_SYSTEM_CURSOR_SIZEWE,   SDL_SYSTEM_CURSOR_ARROW,
        SDL_SYSTEM_CURSOR_WAIT,      SDL_SYSTEM_CURSOR_HAND,     SDL_SYSTEM_CURSOR_NO,
        SDL_SYSTEM_CURSOR_WAITARROW, SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_SIZEALL,
    };
    return kTable[slot];
}

} // namespace

bool Platform_StartVideo()
{
    if (g_videoStarted < 0)
    {
        // Lets joystick events arrive while the window is in the background. It is set before the
        // joystick part starts so that it holds from the beginning.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        uint32_t parts = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;
        g_videoStarted = SDL_InitSubSystem(parts) == 0 ? 1 : 0;
    }
    return g_videoStarted == 1;
}

bool PlatformWindow_Create(const PlatformWindowDesc& desc)
{
    if (!Platform_StartVideo()) return false;
    // There is one window at a time. The old one goes before proc is replaced below, so its
    // WM_DESTROY reaches its own procedure.
    if (g_win.window != nullptr) PlatformWindow_Destroy();
    uint32_t flags = SDL_WINDOW_SHOWN;
    if (desc.borderless) flags |= SDL_WINDOW_BORDERLESS;
    if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
    // The graphics device draws through OpenGL when the video driver has it;
    // a driver without it (no display) still gets a window for input.
    gfx::GL_PrepareWindowAttributes();
    g_win.window = SDL_CreateWindow(desc.title.c_str(), desc.x, desc.y, desc.width, desc.height,
                                    flags | SDL_WINDOW_OPENGL);
    if (g_win.window == nullptr)
        g_win.window = SDL_CreateWindow(desc.title.c_str(), desc.x, desc.y, desc.width, desc.height, flags);
    if (g_win.window == nullptr) return false;
    // Must be set before the WM_SIZE below, or that message would go to the previous procedure.
    g_win.proc = desc.proc;
    // Has SDL report typed text as well as key presses.
    SDL_StartTextInput();
    // As a new window does, tell the procedure its first size at once.
    PlatformWindow_Send(WM_SIZE, SIZE_RESTORED, MakePointParam(desc.width, desc.height));
    return true;
}

bool PlatformWindow_Exists()
{
    return g_win.window != nullptr;
}

void PlatformWindow_Destroy()
{
    if (g_win.window == nullptr) return;
    // Needs the window still in place, since the SDL calls find it through
    // PlatformWindow_NativeHandle.
    PlatformDisplayModes_Restore();
    // Sent while the window still exists, so the procedure can still query it. Messages already
    // queued stay there.
    PlatformWindow_Send(WM_DESTROY, 0, 0);
    SDL_DestroyWindow(g_win.window);
    g_win.window = nullptr;
}

void* PlatformWindow_NativeHandle()
{
    return g_win.window;
}

void PlatformWindow_SetTitle(const char* utf8)
{
    if (g_win.window != nullptr) SDL_SetWindowTitle(g_win.window, utf8 != nullptr ? utf8 : "");
}

std::string PlatformWindow_GetTitle()
{
    return g_win.window != nullptr ? std::string(SDL_GetWindowTitle(g_win.window)) : std::string();
}

bool PlatformWindow_GetClientRect(PlatformRect* rect)
{
    if (g_win.window == nullptr) return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(g_win.window, &w, &h);
    *rect = {0, 0, w, h};
    return true;
}

// SDL gives the client area, so the borders are added on each side. A 640 by 480 client at (100,
// 130) with a top border of 30 and the others 4 gives {96, 100, 744, 614}.
bool PlatformWindow_GetWindowRect(PlatformRect* rect)
{
    if (g_win.window == nullptr) return false;
    int x = 0, y = 0, w = 0, h = 0, top, left, bottom, right;
    SDL_GetWindowPosition(g_win.window, &x, &y);
    SDL_GetWindowSize(g_win.window, &w, &h);
    BorderSizes(&top, &left, &bottom, &right);
    *rect = {x - left, y - top, x + w + right, y + h + bottom};
    return true;
}

bool PlatformWindow_ClientToScreen(int* x, int* y)
{
    if (g_win.window == nullptr) return false;
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(g_win.window, &wx, &wy);
    *x += wx;
    *y += wy;
    return true;
}

void PlatformWindow_Move(int x, int y)
{
    if (g_win.window == nullptr) return;
    int top, left, bottom, right;
    BorderSizes(&top, &left, &bottom, &right);
    // SDL places the client area, so the borders are added to the outer corner: with left 4 and
    // top 30, (96, 100) puts the client at (100, 130).
    SDL_SetWindowPosition(g_win.window, x + left, y + top);
}

void PlatformWindow_SetClientSize(int width, int height)
{
    if (g_win.window != nullptr && width > 0 && height > 0) SDL_SetWindowSize(g_win.window, width, height);
}

void PlatformWindow_SetFullScreen(bool on)
{
    // A switched display mode is full screen already; leaving full screen
    // leaves the mode too.
    if (PlatformDisplayModes_Switched())
    {
        if (!on) PlatformDisplayModes_Restore();
        return;
    }
    if (g_win.window != nullptr)
        SDL_SetWindowFullscreen(g_win.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool PlatformWindow_IsFullScreen()
{
    if (g_win.window == nullptr) return false;
    // SDL_WINDOW_FULLSCREEN is one of the bits of SDL_WINDOW_FULLSCREEN_DESKTOP, so this test
    // catches both kinds.
    return PlatformDisplayModes_Switched() || (SDL_GetWindowFlags(g_win.window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void PlatformWindow_RefreshSizeLimits()
{
    if (g_win.window == nullptr) return;
    PlatformMinMaxInfo info;
    // Sent, not posted: lParam holds the address of a local, which is valid only until this
    // function returns.
    PlatformWindow_Send(WM_GETMINMAXINFO, 0, int64_t(reinterpret_cast<intptr_t>(&info)));
    int top, left, bottom, right;
    BorderSizes(&top, &left, &bottom, &right);
    // The procedure speaks of outer sizes, so the borders come off: a minimum width of 648 with 4
    // on each side gives a client minimum of 640. A minimum no larger than the borders becomes 1.
    int dx = left + right, dy = top + bottom;
    // The window manager takes client sizes; 16384 stands for "no maximum".
    SDL_SetWindowMinimumSize(g_win.window, info.minTrackWidth > dx ? info.minTrackWidth - dx : 1,
                             info.minTrackHeight > dy ? info.minTrackHeight - dy : 1);
    SDL_SetWindowMaximumSize(g_win.window, info.maxTrackWidth > dx ? info.maxTrackWidth - dx : 16384,
                             info.maxTrackHeight > dy ? info.maxTrackHeight - dy : 16384);
}

void PlatformWindow_Raise()
{
    if (g_win.window == nullptr) return;
    SDL_ShowWindow(g_win.window);
    SDL_RaiseWindow(g_win.window);
}

bool PlatformWindow_HasFocus()
{
    return g_win.window != nullptr && SDL_GetKeyboardFocus() == g_win.window;
}

bool PlatformWindow_GetDisplayDpi(float* x, float* y)
{
    if (g_win.window == nullptr) return false;
    const int display = SDL_GetWindowDisplayIndex(g_win.window);
    return display >= 0 && SDL_GetDisplayDPI(display, nullptr, x, y) == 0;
}

// The top border holds caption and frame together, and the left border stands for the frame's
// thickness: top 30 and left 4 give 26.
int PlatformWindow_CaptionHeight()
{
    int top, left, bottom, right;
    BorderSizes(&top, &left, &bottom, &right);
    return top > left ? top - left : 0;
}

int PlatformWindow_FrameSize()
{
    int top, left, bottom, right;
    BorderSizes(&top, &left, &bottom, &right);
    return left;
}

// Closing is the one message with a default action, so a procedure that wants to keep the window
// open must not pass WM_CLOSE on.
int64_t PlatformWindow_DefProc(uint32_t message, uint64_t, int64_t)
{
    if (message == WM_CLOSE) PlatformWindow_Destroy();
    return 0;
}

// The call runs ahead of anything still queued and returns the procedure's own result.
int64_t PlatformWindow_Send(uint32_t message, uint64_t wParam, int64_t lParam)
{
    if (g_win.proc != nullptr) return g_win.proc(message, wParam, lParam);
    return PlatformWindow_DefProc(message, wParam, lParam);
}

void PlatformMessages_Post(const PlatformMessage& message)
{
    Enqueue(message);
}

bool PlatformMessages_Peek(PlatformMessage* message)
{
    // One SDL event at a time, so that the key state read while a message is
    // handled is the state of that message.
    while (g_win.queue.empty())
    {
        SDL_Event event;
        // Until video runs, only posted messages can be taken.
        if (g_videoStarted != 1 || SDL_PollEvent(&event) == 0) return false;
        // One event may add no message, and the loop then polls again, or several, as the four for
        // a focus gain. Later calls hand out the rest before SDL is polled again.
        Translate(event);
    }
    *message = g_win.queue.front();
    g_win.queue.pop_front();
    return true;
}

int64_t PlatformMessages_Dispatch(const PlatformMessage& message)
{
    return PlatformWindow_Send(message.message, message.wParam, message.lParam);
}

void PlatformMessages_Clear()
{
    g_win.queue.clear();
    // Events still waiting in SDL go too, or the next Peek would turn them into messages.
    if (g_videoStarted == 1) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

int PlatformDisplay_Count()
{
    return Platform_StartVideo() ? SDL_GetNumVideoDisplays() : 0;
}

bool PlatformDisplay_GetBounds(int display, PlatformRect* rect)
{
    // SDL gives a corner and a size, PlatformRect holds edges: x 1920 with width 1280 gives left
    // 1920 and right 3200.
    SDL_Rect r;
    if (!Platform_StartVideo() || SDL_GetDisplayBounds(display, &r) != 0) return false;
    *rect = {r.x, r.y, r.x + r.w, r.y + r.h};
    return true;
}

bool PlatformDisplay_GetWorkArea(int display, PlatformRect* rect)
{
    SDL_Rect r;
    if (!Platform_StartVideo() || SDL_GetDisplayUsableBounds(display, &r) != 0) return false;
    *rect = {r.x, r.y, r.x + r.w, r.y + r.h};
    return true;
}

// Does not start video; the position is (0, 0) until something else has.
void PlatformMouse_GetScreenPosition(int* x, int* y)
{
    *x = *y = 0;
    if (g_videoStarted == 1) SDL_GetGlobalMouseState(x, y);
}

void PlatformMouse_SetClientPosition(int x, int y)
{
    if (g_win.window != nullptr) SDL_WarpMouseInWindow(g_win.window, x, y);
}

// While captured, the mouse is still reported to the window when it leaves the client area.
void PlatformMouse_Capture(bool on)
{
    if (g_win.window != nullptr) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void PlatformCursor_Show(int slot)
{
    if (slot < 0 || slot >= kCursorCount || slot == kCursorNone)
    {
        g_win.cursorShown = kCursorNone;
        if (g_videoStarted == 1) SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    // Noted even before video runs, so PlatformCursor_Current answers the slot asked for though
    // SDL has not been told.
    g_win.cursorShown = slot;
    if (g_videoStarted != 1) return;
    if (g_win.cursors[slot] == nullptr) g_win.cursors[slot] = SDL_CreateSystemCursor(SystemCursorOf(slot));
    // When the cursor could not be made, the one set before stays in use, and its creation is
    // tried again at the next call.
    if (g_win.cursors[slot] != nullptr) SDL_SetCursor(g_win.cursors[slot]);
    // Undoes an earlier hide, since setting a cursor does not make it visible.
    SDL_ShowCursor(SDL_ENABLE);
}

int PlatformCursor_Current()
{
    return g_win.cursorShown;
}

bool PlatformClipboard_HasText()
{
    return Platform_StartVideo() && SDL_HasClipboardText() == SDL_TRUE;
}

std::string PlatformClipboard_GetText()
{
    if (!Platform_StartVideo()) return std::string();
    // SDL allocates this text and the caller owns it, so it is copied and then released with
    // SDL_free.
    char* text = SDL_GetClipboardText();
    std::string result = text != nullptr ? text : "";
    SDL_free(text);
    return result;
}

void PlatformClipboard_SetText(const std::string& text)
{
    if (Platform_StartVideo()) SDL_SetClipboardText(text.c_str());
}
