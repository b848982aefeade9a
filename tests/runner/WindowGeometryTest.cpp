/*
 * Checks how positions and sizes travel between window, drawing surface, views and room, and how
 * the window answers scripts. Some tests call the runner's functions directly, others go through
 * CallBuiltIn, which depends on the registration done in SetUp. Both routes meet in the same
 * globals: g_Window, g_GraphicsDevice, g_RunRoom and the view ports. Tests write those globals by
 * hand and often open no window, so each one starts from the reset in SetUp.
 */
#include "runner/WindowGeometry.h"

#include <gtest/gtest.h>

#include "core/BuiltInFunction.h"
#include "core/RunnerOptions.h"
#include "core/ScriptValue.h"
#include "graphics/GraphicsDevice.h"
#include "platform/window/PlatformWindow.h"
#include "runner/InputState.h"
#include "runner/Window.h"
#include "support/BuiltInCall.h"
#include "world/Room.h"

namespace
{

class WindowGeometryTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Window_ResetState();
        GraphicsDevice_Reset();
        ViewPort_ClearAll();
        Input_ResetState();
        IO_Update();
        g_RunRoom = nullptr;
        // Empties the function table before filling it, so the names CallBuiltIn looks up come
        // from this registration.
        Function_Free();
        InitFunctions_Window();
    }
    void TearDown() override
    {
        Function_Free();
        Window_Destroy();
        PlatformMessages_Clear();
        // The pointer may refer to room_, which dies with the fixture, so it must not outlive the
        // test.
        g_RunRoom = nullptr;
    }
    // Makes room_ the run room, of the given size, seen through a client
    // area of the given size.
    void ShowRoom(int roomWidth, int roomHeight, int clientWidth, int clientHeight)
    {
        room_.width = roomWidth;
        room_.height = roomHeight;
        g_RunRoom = &room_;
        g_Window.clientWidth = clientWidth;
        g_Window.clientHeight = clientHeight;
    }
    CRoom room_;
};

TEST_F(WindowGeometryTest, CursorConstantsChooseTheirSlots)
{
    Display_SetCursor(-1); // cr_none
    EXPECT_EQ(PlatformCursor_Current(), kCursorNone);
    Display_SetCursor(-20); // cr_help
    EXPECT_EQ(PlatformCursor_Current(), kCursorHelp);
    Display_SetCursor(5); // stored, nothing shown changes
    EXPECT_EQ(PlatformCursor_Current(), kCursorHelp);
    WindowProc(WM_SETCURSOR, 0, 1); // the mouse moves over the client area
    EXPECT_EQ(PlatformCursor_Current(), kCursorHelp);
    // The getter returns the constant last set, not the slot on show: 5 here, while the help
    // cursor is still displayed.
    EXPECT_EQ(CallBuiltIn("window_get_cursor").Real(), 5);
    EXPECT_EQ(Display_CursorSlot(-15), kCursorNo);
    EXPECT_EQ(Display_CursorSlot(-21), kCursorHand);
    EXPECT_EQ(Display_CursorSlot(-5), kCursorNone);
}

TEST_F(WindowGeometryTest, SizeRequestsAndFullScreen)
{
    Window_Create(300, 200);
    // One zero dimension is enough to refuse the whole request, so pendingWidth keeps its reset
    // value of -1.
    CallBuiltIn("window_set_size", {0, 600});
    EXPECT_EQ(g_GraphicsDevice.pendingWidth, -1);
    CallBuiltIn("window_set_size", {400, 300});
    EXPECT_EQ(g_GraphicsDevice.pendingWidth, 400);
    EXPECT_EQ(g_GraphicsDevice.resetCountdown, 10);
    // Cleared by hand because no frame runs here to count it down; a new request would show as 10
    // again.
    g_GraphicsDevice.resetCountdown = 0;
    CallBuiltIn("window_set_size", {300, 200}); // the current size: nothing to reset
    EXPECT_EQ(g_GraphicsDevice.resetCountdown, 0);

    CallBuiltIn("window_set_fullscreen", {1});
    // Switching to full screen waits for a count of 1, where a size request waits for 10.
    EXPECT_EQ(g_GraphicsDevice.resetCountdown, 1);
    g_GraphicsDevice.resetCountdown = 0;
    CallBuiltIn("window_set_fullscreen", {1});
    EXPECT_EQ(g_GraphicsDevice.resetCountdown, 0); // already full screen: one reset only
    EXPECT_EQ(CallBuiltIn("window_get_fullscreen").Real(), 1);
}

TEST_F(WindowGeometryTest, ColourCaptionAndPlainAnswers)
{
    // Red sits in the low byte of a colour, so pure red is 255; both spellings of the getter must
    // read the same value.
    CallBuiltIn("window_set_colour", {255}); // c_red
    EXPECT_EQ(CallBuiltIn("window_get_colour").Real(), 255);
    EXPECT_EQ(CallBuiltIn("window_get_color").Real(), 255);
    EXPECT_EQ(CallBuiltIn("window_get_visible").Real(), 1);
    EXPECT_EQ(CallBuiltIn("window_get_stayontop").Real(), 0);
    // A null caption is accepted and reads back as empty text.
    Window_SetCaption(nullptr);
    EXPECT_EQ(Window_GetCaption(), "");
}

// The window stays shown and keeps its border, icons, stacking and sizing
// whatever scripts ask.
TEST_F(WindowGeometryTest, FixedWindowSettingsKeepTheirAnswers)
{
    struct Case
    {
        const char* setter;
        const char* getter;
        double answer;
    };
    const Case cases[] = {
        {"window_set_visible", "window_get_visible", 1},
        {"window_set_showborder", "window_get_showborder", 0},
        {"window_set_showicons", "window_get_showicons", 0},
        {"window_set_stayontop", "window_get_stayontop", 0},
        {"window_set_sizeable", "window_get_sizeable", 0},
    };
    for (const Case& c : cases)
    {
        // Trying both values means one of them always contradicts the fixed answer: 0 for
        // visibility, 1 for the other four settings.
        for (double value : {0.0, 1.0})
        {
            CallBuiltIn(c.setter, {value});
            EXPECT_EQ(CallBuiltIn(c.getter).Real(), c.answer) << c.setter << "(" << value << ")";
        }
    }
}

TEST_F(WindowGeometryTest, MouseOverTwoViewsReportsTheViewItIsOver)
{
    // Client area and surface are both 640 x 240, so window pixels equal surface pixels and only
    // the views change the numbers.
    ShowRoom(2000, 1000, 640, 240);
    g_GraphicsDevice.surfaceWidth = 640;
    g_GraphicsDevice.surfaceHeight = 240;
    ViewPort left;
    left.toScreen = true;
    left.viewX = 0, left.viewY = 0, left.viewWidth = 320, left.viewHeight = 240;
    left.portX = 0, left.portY = 0, left.portWidth = 320, left.portHeight = 240;
    // Copies the left port for its vertical placement. The ports then cover x from 0 to 319 and
    // from 340 to 639, which leaves 320 to 339 uncovered.
    ViewPort right = left;
    right.viewX = 1000;
    right.portX = 340;
    right.portWidth = 300;
    right.viewWidth = 300;
    ViewPort_Set(0, left);
    ViewPort_Set(1, right);
    int x = 0, y = 0;
    // 350 lies 10 pixels into the right port, whose view starts at room x 1000 at scale 1, giving
    // 1010.
    IO_WindowToRoom(350, 10, &x, &y);
    EXPECT_EQ(x, 1010);
    EXPECT_EQ(y, 10);
    IO_WindowToRoom(100, 20, &x, &y);
    EXPECT_EQ(x, 100);
    // Over the gap between the ports: through the lowest-numbered view.
    IO_WindowToRoom(330, 20, &x, &y);
    // View 0 has scale 1 and no offset, so 330 stays 330 even though it is past that port's right
    // edge at 320.
    EXPECT_EQ(x, 330);

    // The message records the position, and IO_Update runs before the device position is read.
    IO_MouseMoveMessage(350, 10);
    IO_Update();
    EXPECT_EQ(IO_DeviceMouseX(0), 1010);
    EXPECT_EQ(CallBuiltIn("window_views_mouse_get_x").Real(), 1010);
    EXPECT_EQ(CallBuiltIn("window_mouse_get_x").Real(), 350);
    // Naming view 0 forces the conversion through it although the mouse is over view 1, hence 350
    // and not 1010.
    EXPECT_EQ(CallBuiltIn("window_view_mouse_get_x", {0}).Real(), 350);
}

TEST_F(WindowGeometryTest, WithoutViewsTheWindowScalesToTheRoom)
{
    // The room is twice the client area in both directions, so 100, 50 becomes 200, 100.
    ShowRoom(1280, 960, 640, 480);
    int x = 0, y = 0;
    IO_WindowToRoom(100, 50, &x, &y);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 100);
    // With no room there is nothing to scale to, and the position comes back unchanged.
    g_RunRoom = nullptr;
    IO_WindowToRoom(100, 50, &x, &y);
    EXPECT_EQ(x, 100);
}

// Converts a room point to the window and back, so it proves that the two conversions undo each
// other, not which way the view turns.
TEST_F(WindowGeometryTest, RotatedViewRoundTrips)
{
    ViewPort port;
    port.toScreen = true;
    port.viewX = 100, port.viewY = 100, port.viewWidth = 200, port.viewHeight = 200;
    port.portWidth = 200, port.portHeight = 200;
    port.angle = 90;
    g_Window.clientWidth = g_GraphicsDevice.surfaceWidth = 200;
    g_Window.clientHeight = g_GraphicsDevice.surfaceHeight = 200;
    ViewPort_Set(2, port);
    int wx = 0, wy = 0, rx = 0, ry = 0;
    // Stops the test on failure, because wx and wy feed the conversion back.
    ASSERT_TRUE(ViewPort_RoomToWindow(2, 150, 120, &wx, &wy));
    ASSERT_TRUE(ViewPort_WindowToRoom(2, wx, wy, &rx, &ry));
    // Both conversions give whole pixels, so rounding may cost one.
    EXPECT_NEAR(rx, 150, 1);
    EXPECT_NEAR(ry, 120, 1);
    // View 3 was never set after the clearing in SetUp, so the conversion reports failure.
    EXPECT_FALSE(ViewPort_WindowToRoom(3, 1, 1, &rx, &ry));
}

TEST_F(WindowGeometryTest, DisplayRectangleKeepsTheSurfaceAspect)
{
    // The height limits the scale to 400 / 400 = 1. The picture is then 400 wide, and the 400
    // pixels left over are split evenly, 200 on each side.
    g_Window.clientWidth = 800;
    g_Window.clientHeight = 400;
    g_GraphicsDevice.surfaceInUse = g_GraphicsDevice.surfaceKeepAspect = true;
    g_GraphicsDevice.surfaceWidth = 400;
    g_GraphicsDevice.surfaceHeight = 400;
    DisplayRect rect = Window_GetDisplayRect();
    EXPECT_EQ(rect.left, 200);
    EXPECT_EQ(rect.right, 600);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.bottom, 400);
}

TEST_F(WindowGeometryTest, VisibleRectsOffEveryDisplayAreZero)
{
    std::vector<double> values = Window_GetVisibleRects(-50000, -50000, -40000, -40000);
    // The list comes in groups of eight, of which the first four must be zero; a partial group
    // would make the indexing below run past the end.
    ASSERT_EQ(values.size() % 8, 0u);
    for (size_t i = 0; i < values.size(); i += 8)
        for (size_t j = 0; j < 4; ++j)
            EXPECT_EQ(values[i + j], 0);
}

} // namespace
