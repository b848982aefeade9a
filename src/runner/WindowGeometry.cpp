/*
 * Answers and changes the window's placement, size, caption and cursor, and converts mouse
 * positions between window and room. Window_GetDisplayRect finds where the picture lies in the
 * client area; IO_WindowToRoom takes off its corner and goes through the view ports stored here,
 * or stretches the room over the picture if no view draws to the screen. Size and full-screen
 * changes are only noted in g_GraphicsDevice with a countdown, while moves act on the window at
 * once. The script built-ins at the end are thin wrappers over these functions and g_Window.
 */
#include "runner/WindowGeometry.h"

#include <cmath>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/GameHeader.h"
#include "core/RunnerOptions.h"
#include "core/ScriptValue.h"
#include "graphics/GraphicsDevice.h"
#include "platform/window/PlatformWindow.h"
#include "runner/InputState.h"
#include "runner/Window.h"
#include "world/Room.h"

namespace
{

// A slot counts only while its active flag is set; ViewPort_Set sets the flag and the clearing
// functions put back a default port.
ViewPort g_viewPorts[kViewPorts];

constexpr float kPi = 3.1415927f;

// The range is tested first, so any view number from a script can be passed without reading
// outside the table.
bool ViewUsable(int view)
{
    return view >= 0 && view < kViewPorts && g_viewPorts[view].active;
}

bool ToScreen(int view)
{
    return ViewUsable(view) && g_viewPorts[view].toScreen;
}

// Client size less the display rectangle's borders on both sides; 0 or less
// cannot scale anything, so the caller keeps the position as it is.
double Span(int client, int border)
{
    // A client width of 1000 with a left border of 100 leaves 800, as the right border is taken to
    // be equal.
    return double(client) - 2.0 * border;
}

} // namespace

// The flag changes at once, while the device gets a countdown of 1, shorter than the 10 of a size
// change. Going to full screen asks for the current back buffer size; going back leaves the
// requested size untouched. Asking for the present mode does nothing and does not disturb a
// running countdown.
void Window_SetFullScreen(bool on)
{
    if (on == g_GraphicsDevice.fullScreen) return;
    if (on)
    {
        g_GraphicsDevice.requestWidth = g_GraphicsDevice.backBufferWidth;
        g_GraphicsDevice.requestHeight = g_GraphicsDevice.backBufferHeight;
    }
    g_GraphicsDevice.fullScreen = on;
    g_GraphicsDevice.resetCountdown = 1;
}

bool Window_IsFullScreen()
{
    return g_GraphicsDevice.fullScreen;
}

void Window_SetCaption(const char* text)
{
    // A null text becomes an empty caption, since a std::string must not be built from a null
    // pointer. The kept copy is what Window_GetCaption returns.
    g_Window.caption = text != nullptr ? text : "";
    PlatformWindow_SetTitle(g_Window.caption.c_str());
}

// The reference is to the stored caption, so its text changes with the next Window_SetCaption.
const std::string& Window_GetCaption()
{
    return g_Window.caption;
}

// The position is that of the client area's top left corner on the screen, not of the frame, which
// matches what Window_SetPosition takes.
int Window_GetX()
{
    int x = 0, y = 0;
    PlatformWindow_ClientToScreen(&x, &y);
    return x;
}

int Window_GetY()
{
    int x = 0, y = 0;
    PlatformWindow_ClientToScreen(&x, &y);
    return y;
}

// This asks the live window, so it can differ from g_Window.clientWidth until the next ReadSizes.
// A failed query is logged and gives 0.
int Window_GetWidth()
{
    PlatformRect rect;
    if (PlatformWindow_GetClientRect(&rect)) return rect.Width();
    g_RunnerLog->Output("GetClientRect failed\n");
    return 0;
}

int Window_GetHeight()
{
    PlatformRect rect;
    if (PlatformWindow_GetClientRect(&rect)) return rect.Height();
    g_RunnerLog->Output("GetClientRect failed\n");
    return 0;
}

// The caller names the place of the client area, but the platform moves the outer frame, so the
// frame is taken off. With an outer width of 816, a client width of 800 and a caption of 23, b is
// 8, and (100, 100) moves the frame to (92, 69). If either rectangle cannot be read, the window
// stays where it is.
void Window_SetPosition(int x, int y)
{
    PlatformRect outer, client;
    if (!PlatformWindow_GetWindowRect(&outer) || !PlatformWindow_GetClientRect(&client)) return;
    int b = (outer.Width() - client.Width()) / 2;
    int c = (g_GameHeader.infoFlags & kInfoNoFrame) ? 0 : PlatformWindow_CaptionHeight();
    PlatformWindow_Move(x - b, y - b - c);
}

// Sizes of 0 or less are ignored. The pending size is stored even if the window already has it, so
// an earlier request still counting down ends at the newest size.
void Window_SetSize(int width, int height)
{
    if (width <= 0 || height <= 0) return;
    g_GraphicsDevice.pendingWidth = width;
    g_GraphicsDevice.pendingHeight = height;
    // The kept size is the starting value, for the case that the live query does not fill the
    // rectangle.
    PlatformRect client{0, 0, g_Window.clientWidth, g_Window.clientHeight};
    PlatformWindow_GetClientRect(&client);
    if (client.Width() == width && client.Height() == height) return;
    int& countdown = g_GraphicsDevice.resetCountdown;
    // A countdown of 1, as set by a full-screen switch, is not put off, and one above 10 is not
    // shortened. Thus 0 and 4 both become 10, while 1 and 30 stay. In full screen only the pending
    // size is kept.
    if (!g_GraphicsDevice.fullScreen && countdown != 1 && countdown <= 10) countdown = 10;
}

// Display 0 is used whichever display the window is on. The outer size is centred: 816 on a
// 1920-wide display leaves 552 to the left, plus that display's own left edge.
void Window_Center()
{
    PlatformRect screen, outer;
    if (!PlatformDisplay_GetBounds(0, &screen) || !PlatformWindow_GetWindowRect(&outer)) return;
    PlatformWindow_Move(screen.left + (screen.Width() - outer.Width()) / 2,
                        screen.top + (screen.Height() - outer.Height()) / 2);
}

void Window_SetMouse(int x, int y)
{
    // Without focus the pointer belongs to another window, so the request is dropped.
    if (g_Window.focus != 0) PlatformMouse_SetClientPosition(x, y);
}

// The pointer is to one of the four limit fields of g_Window. The window procedure reads them when
// the platform asks for size limits, and there a value of 0 or less means no limit.
void Window_SetSizeLimit(int* limit, int value)
{
    *limit = value;
    PlatformWindow_RefreshSizeLimits();
}

int Display_CursorSlot(int constant)
{
    // Cursor constants run from 0 down to -22, and the negated constant is the index: -4 picks
    // kCursorIBeam. The order of the entries is therefore fixed, and the range is tested before
    // the table is read. Anything outside it gives kCursorNone.
    static constexpr int kSlots[23] = {
        kCursorArrow,    kCursorNone,        kCursorArrow,    kCursorCross,  kCursorIBeam,   kCursorNone,
        kCursorSizeNESW, kCursorSizeNS,      kCursorSizeNWSE, kCursorSizeWE, kCursorUpArrow, kCursorWait,
        kCursorHand,     kCursorNo,          kCursorNo,       kCursorNo,     kCursorNo,      kCursorNo,
        kCursorNo,       kCursorAppStarting, kCursorHelp,     kCursorHand,   kCursorSizeAll};
    return constant <= 0 && constant >= -22 ? kSlots[-constant] : kCursorNone;
}

void Display_SetCursor(int constant)
{
    // The constant is stored before the checks, so window_get_cursor returns it even if it is
    // outside the table or the cursor is switched off. The slot, and with it the cursor shown,
    // then stays as it was.
    g_Window.cursorConstant = constant;
    if (constant > 0 || constant < -22 || !g_RunnerOptions.showCursor) return;
    g_Window.cursorSlot = Display_CursorSlot(constant);
    PlatformCursor_Show(g_Window.cursorSlot);
}

// The result holds edges, not sizes. Without a surface in use that keeps its aspect, it is the
// whole client area; otherwise the picture is fitted and centred. A 640 by 480 surface in a 1000
// by 600 client gives {100, 0, 900, 600}, with bars at the sides; in 800 by 1000 it gives {0, 200,
// 800, 800}, with bars above and below.
DisplayRect Window_GetDisplayRect()
{
    int w = g_Window.clientWidth, h = g_Window.clientHeight;
    const GraphicsDeviceContext& d = g_GraphicsDevice;
    if (!d.surfaceInUse || !d.surfaceKeepAspect || d.surfaceWidth <= 0 || d.surfaceHeight <= 0)
        return {0, 0, w, h};
    double a = double(d.surfaceWidth) / d.surfaceHeight;
    if (h > w / a)
    {
        int top = int((h - w / a) * 0.5);
        return {0, top, w, int(top + w / a)};
    }
    int left = int((w - h * a) * 0.5);
    return {left, 0, int(left + h * a), h};
}

// ---- view ports ----

void ViewPort_Set(int index, const ViewPort& port)
{
    // A number outside the table is ignored. The active flag is set here whatever the caller's
    // port says, so a stored port is usable straight away.
    if (index < 0 || index >= kViewPorts) return;
    g_viewPorts[index] = port;
    g_viewPorts[index].active = true;
}

void ViewPort_Clear(int index)
{
    if (index >= 0 && index < kViewPorts) g_viewPorts[index] = ViewPort{};
}

void ViewPort_ClearAll()
{
    for (ViewPort& port : g_viewPorts)
        port = ViewPort{};
}

// The point must already be relative to the display rectangle's corner, as both callers make it.
// It goes from window to surface pixels, then into the port, then into the view, and last through
// the view's rotation. With an unusable view or an empty port the result is false and the outputs
// hold the input point, so they are set in every case.
bool ViewPort_WindowToRoom(int view, int x, int y, int* roomX, int* roomY)
{
    *roomX = x;
    *roomY = y;
    if (!ViewUsable(view)) return false;
    const ViewPort& p = g_viewPorts[view];
    if (p.portWidth == 0 || p.portHeight == 0) return false;
    DisplayRect rect = Window_GetDisplayRect();
    const GraphicsDeviceContext& d = g_GraphicsDevice;
    double spanX = Span(g_Window.clientWidth, rect.left), spanY = Span(g_Window.clientHeight, rect.top);
    // With a span of 800, a 640-wide surface and a scale of 1, sx is 0.8, so x = 400 becomes pixel
    // 320. In a 640-wide port at 0 showing a 320-wide view at room x 50, that is 160 into the
    // view, or room x 210.
    double sx = spanX > 0 ? (d.surfaceWidth / spanX) / d.surfaceScaleX : 1.0;
    double sy = spanY > 0 ? (d.surfaceHeight / spanY) / d.surfaceScaleY : 1.0;
    double px = std::trunc(x * sx) - p.portX;
    double py = std::trunc(y * sy) - p.portY;
    double dx = px * p.viewWidth / p.portWidth;
    double dy = py * p.viewHeight / p.portHeight;
    // An angle this close to 0 skips the rotation and its rounding error.
    if (std::fabs(p.angle) < 0.01f)
    {
        *roomX = int(std::lround(p.viewX + dx));
        *roomY = int(std::lround(p.viewY + dy));
        return true;
    }
    // The angle is negated to undo the view's turn around its centre. At 90 degrees a point 10 to
    // the right of the centre on screen lies 10 below the centre in the room.
    double a = -p.angle * kPi / 180.0;
    double cx = p.viewX + p.viewWidth / 2, cy = p.viewY + p.viewHeight / 2;
    double ex = dx - p.viewWidth / 2, ey = dy - p.viewHeight / 2;
    *roomX = int(std::lround(cx + std::cos(a) * ex + std::sin(a) * ey));
    *roomY = int(std::lround(cy - std::sin(a) * ex + std::cos(a) * ey));
    return true;
}

// The reverse way scales the room offset from view to port size and then turns it around the
// port's centre by the positive angle. At 90 degrees a point 10 below the view's centre, at equal
// scale, lands 10 to the right of the port's centre. An unusable view gives false and returns the
// point as it came.
bool ViewPort_RoomToWindow(int view, int x, int y, int* windowX, int* windowY)
{
    *windowX = x;
    *windowY = y;
    if (!ViewUsable(view)) return false;
    const ViewPort& p = g_viewPorts[view];
    // An empty view would divide by zero below; the point passes through unchanged and the call
    // still reports true.
    if (p.viewWidth == 0 || p.viewHeight == 0) return true;
    double fx = (x - p.viewX) * p.portWidth / p.viewWidth;
    double fy = (y - p.viewY) * p.portHeight / p.viewHeight;
    if (std::fabs(p.angle) < 0.01f)
    {
        *windowX = int(std::lround(p.portX + fx));
        *windowY = int(std::lround(p.portY + fy));
        return true;
    }
    double a = p.angle * kPi / 180.0;
    double ex = fx - p.portWidth / 2, ey = fy - p.portHeight / 2;
    *windowX = int(std::lround(p.portX + p.portWidth / 2 + std::cos(a) * ex + std::sin(a) * ey));
    *windowY = int(std::lround(p.portY + p.portHeight / 2 - std::sin(a) * ex + std::cos(a) * ey));
    return true;
}

// Views are tried from the highest number down, and the first whose room area holds the converted
// point decides. A view that does not draw to the screen is skipped. As tried is overwritten on
// the way down, it ends as the lowest-numbered candidate, or -1 if there was none.
void IO_WindowToRoom(int x, int y, int* roomX, int* roomY)
{
    DisplayRect rect = Window_GetDisplayRect();
    x -= rect.left;
    y -= rect.top;
    if (g_RunRoom != nullptr)
    {
        int tried = -1;
        for (int view = kViewPorts - 1; view >= 0; --view)
        {
            if (!ToScreen(view)) continue;
            tried = view;
            const ViewPort& p = g_viewPorts[view];
            if (!ViewPort_WindowToRoom(view, x, y, roomX, roomY)) continue;
            // The right and bottom edges are excluded, so views side by side do not both claim a
            // point: a 320-wide view at 0 holds 0 to 319, and 320 falls to its neighbour.
            if (p.viewX <= *roomX && *roomX < p.viewX + p.viewWidth && p.viewY <= *roomY &&
                *roomY < p.viewY + p.viewHeight)
                return;
        }
        // No view holds the point: the lowest-numbered one converts it.
        if (tried >= 0)
        {
            ViewPort_WindowToRoom(tried, x, y, roomX, roomY);
            return;
        }
    }
    double spanX = Span(g_Window.clientWidth, rect.left), spanY = Span(g_Window.clientHeight, rect.top);
    // With no view on screen the whole room is spread over the picture: a 1600-wide room over a
    // span of 800 gives a factor of 2, so x = 100 becomes 200. Without a room, or with an empty
    // span, the factor is 1.
    double fx = g_RunRoom != nullptr && spanX > 0 ? g_RunRoom->width / spanX : 1.0;
    double fy = g_RunRoom != nullptr && spanY > 0 ? g_RunRoom->height / spanY : 1.0;
    *roomX = int(std::trunc(x * fx));
    *roomY = int(std::trunc(y * fy));
}

// An unknown device gives 0, and without a room the window position is returned as it is. Y is
// converted along with X because it helps to choose the view, and in a rotated view it also
// changes the resulting X.
int IO_DeviceMouseX(int device)
{
    if (device < 0 || device >= kMouseDevices) return 0;
    if (g_RunRoom == nullptr) return IO_MouseWindowX(device);
    int rx = 0, ry = 0;
    IO_WindowToRoom(IO_MouseWindowX(device), IO_MouseWindowY(device), &rx, &ry);
    return rx;
}

int IO_DeviceMouseY(int device)
{
    if (device < 0 || device >= kMouseDevices) return 0;
    if (g_RunRoom == nullptr) return IO_MouseWindowY(device);
    int rx = 0, ry = 0;
    IO_WindowToRoom(IO_MouseWindowX(device), IO_MouseWindowY(device), &rx, &ry);
    return ry;
}

// Each display adds exactly eight values: the visible part as left, top, right and bottom, then
// the work area in the same order. The values of display n therefore start at index 8 * n.
std::vector<double> Window_GetVisibleRects(int x1, int y1, int x2, int y2)
{
    std::vector<double> values;
    for (int display = 0; display < PlatformDisplay_Count(); ++display)
    {
        PlatformRect work;
        if (!PlatformDisplay_GetWorkArea(display, &work))
        {
            // A display whose work area cannot be read still adds its eight zeros, or the displays
            // after it would move to wrong indexes.
            values.insert(values.end(), 8, 0.0);
            continue;
        }
        // The comparisons are strict, so a rectangle that only touches a work area does not meet
        // it and gets four zeros. A rectangle from 1800 to 2200 over work areas 0 to 1920 and 1920
        // to 3840 is cut into 1800 to 1920 and 1920 to 2200.
        bool meets = x2 > work.left && work.right > x1 && y2 > work.top && work.bottom > y1;
        if (meets)
            values.insert(values.end(),
                          {double(std::max(x1, work.left)), double(std::max(y1, work.top)),
                           double(std::min(x2, work.right)), double(std::min(y2, work.bottom))});
        else
            values.insert(values.end(), 4, 0.0);
        values.insert(values.end(),
                      {double(work.left), double(work.top), double(work.right), double(work.bottom)});
    }
    return values;
}

// ---- built-ins ----

namespace
{

// The window is always shown, and it keeps its border, icons, stacking and
// sizing: these settings change nothing, and the getters answer how the
// window stays (shown; none of the others).
void F_WindowSetVisible(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_WindowGetVisible(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(1);
}
void F_WindowSetShowBorder(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_WindowGetShowBorder(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(0);
}
void F_WindowSetShowIcons(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_WindowGetShowIcons(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(0);
}
void F_WindowSetStayOnTop(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_WindowGetStayOnTop(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(0);
}
void F_WindowSetSizeable(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_WindowGetSizeable(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(0);
}

void F_WindowSetFullscreen(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Window_SetFullScreen(ZXGB(args, 0));
}

// The answer follows the last request at once, even while the device's countdown is still running.
void F_WindowGetFullscreen(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(Window_IsFullScreen() ? 1 : 0);
}

void F_WindowSetCaption(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Window_SetCaption(ZXGS(args, 0));
}

void F_WindowGetCaption(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetString(Window_GetCaption().c_str());
}

// This and the three setters below limit the client size, without the frame; 0 or a negative value
// lifts the limit.
void F_WindowSetMinWidth(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Window_SetSizeLimit(&g_Window.minWidth, ZXGI32(args, 0));
}
void F_WindowSetMaxWidth(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Window_SetSizeLimit(&g_Window.maxWidth, ZXGI32(args, 0));
}
void F_WindowSetMinHeight(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Window_SetSizeLimit(&g_Window.minHeight, ZXGI32(args, 0));
}
void F_WindowSetMaxHeight(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Window_SetSizeLimit(&g_Window.maxHeight, ZXGI32(args, 0));
}

void F_WindowSetCursor(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Display_SetCursor(ZXGI32(args, 0));
}

void F_WindowGetCursor(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(g_Window.cursorConstant);
}

void F_WindowSetColour(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The top byte is forced to 0xFF in the stored colour and masked off again by the getter:
    // 0x336699 is kept as 0xFF336699 and read back as 0x336699.
    g_Window.colour = ZXGU32(args, 0) | 0xFF000000u;
}

void F_WindowGetColour(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(double(g_Window.colour & 0xFFFFFFu));
}

void F_WindowSetPosition(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Window_SetPosition(ZXGI32(args, 0), ZXGI32(args, 1));
}

void F_WindowSetSize(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Window_SetSize(ZXGI32(args, 0), ZXGI32(args, 1));
}

// The move happens at once, while the size waits for the countdown. windowChanged is set even if
// Window_SetSize refused the size or found it unchanged.
void F_WindowSetRectangle(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Window_SetPosition(ZXGI32(args, 0), ZXGI32(args, 1));
    Window_SetSize(ZXGI32(args, 2), ZXGI32(args, 3));
    g_GraphicsDevice.windowChanged = true;
}

void F_WindowCenter(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    Window_Center();
}
// The window has no default placement to return to.
void F_WindowDefault(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_WindowGetX(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(Window_GetX());
}
void F_WindowGetY(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(Window_GetY());
}

void F_WindowGetWidth(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(Window_GetWidth());
}

void F_WindowGetHeight(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(Window_GetHeight());
}

void F_WindowGetVisibleRects(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The corners are read as reals and cut towards zero, so 10.9 counts as 10.
    std::vector<double> values = Window_GetVisibleRects(int(ZXGR(args, 0)), int(ZXGR(args, 1)),
                                                        int(ZXGR(args, 2)), int(ZXGR(args, 3)));
    result.Free();
    result.MakeRealArray(int32_t(values.size()), values.data());
}

// This is device 0 in window coordinates, with no view or display rectangle applied.
void F_WindowMouseGetX(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(IO_MouseWindowX(0));
}

void F_WindowMouseGetY(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(IO_MouseWindowY(0));
}

void F_WindowMouseSet(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Window_SetMouse(ZXGI32(args, 0), ZXGI32(args, 1));
}

// The mouse through one view: its window position less the display
// rectangle's offset, converted by that view's port.
void ViewMouse(ScriptValue* args, int* roomX, int* roomY)
{
    // The corner is taken off here because ViewPort_WindowToRoom expects a point relative to the
    // picture, just as IO_WindowToRoom does before its own calls.
    DisplayRect rect = Window_GetDisplayRect();
    // The return value can be ignored: for an unusable view the outputs hold the window position
    // less the offset, and that is what the script gets.
    ViewPort_WindowToRoom(ZXGI32(args, 0), IO_MouseWindowX(0) - rect.left, IO_MouseWindowY(0) - rect.top,
                          roomX, roomY);
}

void F_WindowViewMouseGetX(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    int x = 0, y = 0;
    ViewMouse(args, &x, &y);
    result.SetReal(x);
}

void F_WindowViewMouseGetY(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    int x = 0, y = 0;
    ViewMouse(args, &x, &y);
    result.SetReal(y);
}

// The mouse is never moved through a view.
void F_WindowViewMouseSet(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Unlike the single-view getters, this lets IO_WindowToRoom pick the view under the mouse.
void F_WindowViewsMouseGetX(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(IO_DeviceMouseX(0));
}

void F_WindowViewsMouseGetY(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(IO_DeviceMouseY(0));
}

// Nor through the views as a whole.
void F_WindowViewsMouseSet(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// The window rows of the "Graphic.." family, in the family's fixed order:
// compiled game code calls built-ins by index.
constexpr FunctionTableEntry kWindowBuiltIns[] = {
    {"window_set_visible", F_WindowSetVisible, 1, 0},
    {"window_get_visible", F_WindowGetVisible, 0, 0},
    {"window_set_fullscreen", F_WindowSetFullscreen, 1, 0},
    {"window_get_fullscreen", F_WindowGetFullscreen, 0, 0},
    {"window_set_showborder", F_WindowSetShowBorder, 1, 0},
    {"window_get_showborder", F_WindowGetShowBorder, 0, 0},
    {"window_set_showicons", F_WindowSetShowIcons, 1, 0},
    {"window_get_showicons", F_WindowGetShowIcons, 0, 0},
    {"window_set_stayontop", F_WindowSetStayOnTop, 1, 0},
    {"window_get_stayontop", F_WindowGetStayOnTop, 0, 0},
    {"window_set_sizeable", F_WindowSetSizeable, 1, 0},
    {"window_get_sizeable", F_WindowGetSizeable, 0, 0},
    {"window_set_caption", F_WindowSetCaption, 1, 0},
    {"window_get_caption", F_WindowGetCaption, 0, 0},
    {"window_set_cursor", F_WindowSetCursor, 1, 0},
    {"window_get_cursor", F_WindowGetCursor, 0, 0},
    {"window_set_color", F_WindowSetColour, 1, 0},
    {"window_set_colour", F_WindowSetColour, 1, 0},
    {"window_get_color", F_WindowGetColour, 0, 0},
    {"window_get_colour", F_WindowGetColour, 0, 0},
    {"window_set_min_width", F_WindowSetMinWidth, 1, 0},
    {"window_set_max_width", F_WindowSetMaxWidth, 1, 0},
    {"window_set_min_height", F_WindowSetMinHeight, 1, 0},
    {"window_set_max_height", F_WindowSetMaxHeight, 1, 0},
    {"window_set_position", F_WindowSetPosition, 2, 0},
    {"window_set_size", F_WindowSetSize, 2, 0},
    {"window_set_rectangle", F_WindowSetRectangle, 4, 0},
    {"window_center", F_WindowCenter, 0, 0},
    {"window_default", F_WindowDefault, 0, 0},
    {"window_get_x", F_WindowGetX, 0, 0},
    {"window_get_y", F_WindowGetY, 0, 0},
    {"window_get_width", F_WindowGetWidth, 0, 0},
    {"window_get_height", F_WindowGetHeight, 0, 0},
    {"window_get_visible_rects", F_WindowGetVisibleRects, 4, 0},
    {"window_mouse_get_x", F_WindowMouseGetX, 0, 0},
    {"window_mouse_get_y", F_WindowMouseGetY, 0, 0},
    {"window_mouse_set", F_WindowMouseSet, 2, 0},
    {"window_view_mouse_get_x", F_WindowViewMouseGetX, 1, 0},
    {"window_view_mouse_get_y", F_WindowViewMouseGetY, 1, 0},
    {"window_view_mouse_set", F_WindowViewMouseSet, 3, 0},
    {"window_views_mouse_get_x", F_WindowViewsMouseGetX, 0, 0},
    {"window_views_mouse_get_y", F_WindowViewsMouseGetY, 0, 0},
    {"window_views_mouse_set", F_WindowViewsMouseSet, 2, 0},
};

} // namespace

// The rows go in as one table, in the order they are written. Both spellings of colour have rows
// of their own that share a function, so neither can be dropped without moving the rows behind it.
void InitFunctions_Window()
{
    Function_AddTable(kWindowBuiltIns);
}
