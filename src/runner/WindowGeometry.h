// Window geometry: full screen, caption, position and size requests, the
// cursor table, the rectangle that shows the game, and the view ports
// through which window positions become room positions.
#pragma once

#include <string>
#include <vector>

void Window_SetFullScreen(bool on);
bool Window_IsFullScreen();
void Window_SetCaption(const char* text);
const std::string& Window_GetCaption();
int Window_GetX();
int Window_GetY();
int Window_GetWidth();
int Window_GetHeight();
void Window_SetPosition(int x, int y);
void Window_SetSize(int width, int height);
void Window_Center();
void Window_SetMouse(int x, int y);
// Client size limits; values of 0 or less leave that limit unset.
void Window_SetSizeLimit(int* limit, int value);

// Cursor constants 0..-22 choose a slot of the system cursor table.
void Display_SetCursor(int constant);
int Display_CursorSlot(int constant);

struct DisplayRect
{
    int left, top, right, bottom;
};
DisplayRect Window_GetDisplayRect();

// The draw pass's record of one view as drawn: room view and window port.
struct ViewPort
{
    bool active = false;
    bool toScreen = false; // the view is visible and draws to the screen
    float viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
    float portX = 0, portY = 0, portWidth = 0, portHeight = 0;
    float angle = 0;
};
constexpr int kViewPorts = 32;
void ViewPort_Set(int index, const ViewPort& port);
void ViewPort_Clear(int index);
void ViewPort_ClearAll();
// Window pixels (less the display rectangle's offset) to room position of a
// view, and back. False for an inactive or empty record.
bool ViewPort_WindowToRoom(int view, int x, int y, int* roomX, int* roomY);
bool ViewPort_RoomToWindow(int view, int x, int y, int* windowX, int* windowY);

// A window position in room coordinates (the source of mouse_x, mouse_y).
void IO_WindowToRoom(int x, int y, int* roomX, int* roomY);
int IO_DeviceMouseX(int device);
int IO_DeviceMouseY(int device);

// Eight numbers per display: the part of the rectangle inside its work area,
// then the work area.
std::vector<double> Window_GetVisibleRects(int x1, int y1, int x2, int y2);

// Registers the window_* built-ins (part of the graphics family).
void InitFunctions_Window();
