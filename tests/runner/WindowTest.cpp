/*
 * Feeds window messages to the runner and checks what they leave in the window, input and graphics
 * device state. Messages go either straight to WindowProc or through the platform queue, which
 * ProcessMessages empties. Key and button queries are answered after an InputStep, so tests run
 * one between sending input and asking about it. The last test differs: it opens a real window on
 * a virtual X server, in a child process, and draws a frame into it.
 */
#include "runner/Window.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/GameHeader.h"
#include "core/RunnerOptions.h"
#include "graphics/FrameDraw.h"
#include "graphics/GraphicsDevice.h"
#include "platform/gfx/GLDevice.h"
#include "platform/input/PlatformKeyboard.h"
#include "platform/window/PlatformWindow.h"
#include "runner/InputState.h"
#include "runner/InputStep.h"
#include "runner/MessagePump.h"
#include "runner/Step.h"
#include "runner/WindowGeometry.h"

namespace
{

class WindowTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Window_ResetState();
        GraphicsDevice_Reset();
        Input_ResetState();
        IO_Update();
        PlatformKeyboard_Reset();
        PlatformMessages_Clear();
        // Window_Create takes its caption from this global, so a header filled in by one test must
        // not reach the next.
        g_GameHeader = GameHeader{};
    }
    void TearDown() override
    {
        Window_Destroy();
        // Comes after the destruction so that messages queued while the window goes away are
        // dropped too.
        PlatformMessages_Clear();
        PlatformKeyboard_Reset();
        // One test turns this option off; the tests after it expect it on.
        g_RunnerOptions.altEnterFullScreen = true;
    }
    // Delivers the messages a key gives, as the pump would.
    void Key(int vk, bool up)
    {
        // Only queues the key's messages; the pump on the next line delivers them, and the caller
        // still has to run InputStep.
        PlatformKeyboard_SendKey(vk, up);
        ProcessMessages();
    }
};

TEST_F(WindowTest, WindowOpensWithTheHeaderSizeAndCaption)
{
    g_GameHeader.width = 320;
    g_GameHeader.height = 200;
    g_GameHeader.displayName = "Pale Lantern";
    Window_Create(g_GameHeader.width, g_GameHeader.height);
    ASSERT_TRUE(g_Window.created);
    EXPECT_EQ(Window_GetWidth(), 320);
    EXPECT_EQ(Window_GetHeight(), 200);
    EXPECT_EQ(PlatformWindow_GetTitle(), "Pale Lantern");
    EXPECT_EQ(Window_GetCaption(), "Pale Lantern");
    EXPECT_EQ(Window_GetDefaultWidth(), 320);
    EXPECT_EQ(g_Window.style, kStyleFixed);
    // The size message of the creation is swallowed.
    EXPECT_FALSE(g_Window.firstSize);
    // Had the creation's size message counted as a resize, the countdown would now be 10.
    EXPECT_EQ(g_GraphicsDevice.resetCountdown, 0);
    EXPECT_EQ(g_Window.cursorConstant, -1); // header does not ask for the cursor
}

TEST_F(WindowTest, LaterSizeMessagesAskTheDisplayForTheNewSize)
{
    Window_Create(300, 200);
    PlatformWindow_SetClientSize(400, 250);
    // The creation has already used up the one ignored size message, so this one counts as a real
    // resize.
    WindowProc(WM_SIZE, SIZE_RESTORED, MakePointParam(400, 250));
    EXPECT_TRUE(g_GraphicsDevice.windowChanged);
    EXPECT_EQ(g_GraphicsDevice.pendingWidth, 400);
    EXPECT_EQ(g_GraphicsDevice.pendingHeight, 250);
    EXPECT_EQ(g_GraphicsDevice.resetCountdown, 10);
}

TEST_F(WindowTest, ClosingDestroysTheWindowAndEndsTheMainLoop)
{
    Window_Create(100, 100);
    // Set by hand so that the false seen below can only come from the close message.
    g_Running = true;
    PlatformMessages_Post({WM_CLOSE, 0, 0});
    ProcessMessages();
    EXPECT_FALSE(PlatformWindow_Exists());
    EXPECT_FALSE(g_Running);
}

TEST_F(WindowTest, ShiftControlAndAltReportBothTheirCodes)
{
    struct Case
    {
        // The code sent, the code shared by both sides, and the code of that one side. Right
        // Shift, for example, must set both 16 and 161.
        int sent, generic, side;
    } cases[] = {
        {VK_RSHIFT, 16, 161},   {VK_LSHIFT, 16, 160}, {VK_RCONTROL, 17, 163},
        {VK_LCONTROL, 17, 162}, {VK_RMENU, 18, 165},  {VK_LMENU, 18, 164},
    };
    Window_Create(100, 100);
    for (const Case& c : cases)
    {
        Key(c.sent, false);
        InputStep();
        EXPECT_EQ(IO_Key_Down(c.generic), 1) << c.sent;
        EXPECT_EQ(IO_Key_Down(c.side), 1) << c.sent;
        // Each key goes up before the next row, otherwise the shared code would still be down from
        // the other side.
        Key(c.sent, true);
        InputStep();
        EXPECT_EQ(IO_Key_Released(c.generic), 1) << c.sent;
        EXPECT_EQ(IO_Key_Released(c.side), 1) << c.sent;
        EXPECT_EQ(IO_Key_Down(c.side), 0) << c.sent;
    }
}

TEST_F(WindowTest, AutoRepeatGivesOnePressAndCharactersReachTheString)
{
    Window_Create(100, 100);
    Key('H', false);
    Key('H', false); // auto-repeat: the key is already down
    Key('H', true);
    InputStep();
    // The press is still reported although the key was already up again when the step ran, so a
    // short tap is not lost.
    EXPECT_EQ(IO_Key_Pressed('H'), 1);
    // The repeat adds a character without adding a press: two key-downs give "hh", in lower case
    // because Shift is not held.
    EXPECT_EQ(IO_KeyboardString_Get(), "hh");
    Key(VK_BACK, false);
    InputStep();
    EXPECT_EQ(IO_KeyboardString_Get(), "h");
}

TEST_F(WindowTest, MouseMessagesReachTheInputState)
{
    Window_Create(200, 200);
    WindowProc(WM_MOUSEMOVE, 0, MakePointParam(12, 34));
    WindowProc(WM_RBUTTONDOWN, 0, MakePointParam(12, 34));
    // The wheel delta is the signed high word of the parameter. Going through uint16_t turns -120
    // into 0xFF88 and keeps its sign from spilling into the bits above that word.
    WindowProc(WM_MOUSEWHEEL, uint64_t(uint16_t(int16_t(-120))) << 16, 0);
    InputStep();
    EXPECT_EQ(IO_MouseWindowX(0), 12);
    EXPECT_EQ(IO_MouseWindowY(0), 34);
    // The right button is number 2 in the input state.
    EXPECT_EQ(IO_Button_Pressed(2, 0), 1);
    EXPECT_EQ(IO_WheelDown(0), 1);
    // The pressed button holds the mouse capture; its release brings the count back to 0.
    EXPECT_EQ(g_Window.captureCount, 1);
    // Released outside the client area: the captured mouse still reports it.
    WindowProc(WM_NCRBUTTONUP, 0, MakePointParam(-5, 300));
    InputStep();
    EXPECT_EQ(IO_Button_Released(2, 0), 1);
    EXPECT_EQ(g_Window.captureCount, 0);
}

TEST_F(WindowTest, AltEnterTogglesFullScreenOnlyWhenTheOptionAllowsIt)
{
    // Alt+Enter arrives as the key menu command with 13, the Enter key, as its parameter. No
    // window is open, so the test follows the recorded mode alone.
    WindowProc(WM_SYSCOMMAND, SC_KEYMENU, 13);
    EXPECT_TRUE(Window_IsFullScreen());
    EXPECT_EQ(g_GraphicsDevice.resetCountdown, 1);
    WindowProc(WM_SYSCOMMAND, SC_KEYMENU, 13);
    EXPECT_FALSE(Window_IsFullScreen());
    g_RunnerOptions.altEnterFullScreen = false;
    WindowProc(WM_SYSCOMMAND, SC_KEYMENU, 13);
    EXPECT_FALSE(Window_IsFullScreen());
}

TEST_F(WindowTest, SizeLimitsBecomeOuterWindowSizes)
{
    // The frame takes 650 - 640 = 10 pixels of width, so a client limit of 800 becomes an outer
    // limit of 810.
    g_Window.clientWidth = 640;
    g_Window.clientHeight = 480;
    g_Window.windowWidth = 650;
    g_Window.windowHeight = 510;
    g_Window.maxWidth = 800;
    g_Window.minHeight = 0; // not set: no limit
    PlatformMinMaxInfo info;
    // The message carries the address of info, and the handler writes its answer there.
    WindowProc(WM_GETMINMAXINFO, 0, int64_t(reinterpret_cast<intptr_t>(&info)));
    EXPECT_EQ(info.maxTrackWidth, 810);
    // An unset limit stays 0; the frame's 30 pixels of height are not added to it.
    EXPECT_EQ(info.minTrackHeight, 0);
}

TEST_F(WindowTest, DeviceChangeTestsTheJoysticksAgain)
{
    g_Step.joystickPresent = 3; // two joysticks, since unplugged (none here)
    WindowProc(WM_DEVICECHANGE, 7, 0);
    EXPECT_EQ(g_Step.joystickPresent, 0u);
    // Neither SetUp nor TearDown resets g_Step, so the test puts it back itself.
    g_Step = StepContext{};
}

// Losing focus, activating the frame and switching applications all write the same flag.
TEST_F(WindowTest, FocusFollowsTheFocusMessages)
{
    WindowProc(WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(g_Window.focus, 0);
    WindowProc(WM_NCACTIVATE, 1, 0);
    EXPECT_EQ(g_Window.focus, 1);
    WindowProc(WM_ACTIVATEAPP, 0, 0);
    EXPECT_EQ(g_Window.focus, 0);
}

} // namespace

// ---- a real X display ----

namespace
{

// Runs in a child process of its own: starts a virtual X server, opens the
// game window on it and exits 0 when the window has the header's size and
// caption and the GL device presents into it.
[[noreturn]] void OpenWindowUnderXvfb()
{
    // Gives a display number from 70 to 269, so test processes running side by side seldom pick
    // the same one.
    int display = 70 + int(::getpid() % 200);
    std::string name = ":" + std::to_string(display);
    pid_t server = ::fork();
    if (server == 0)
    {
        ::execl("/usr/bin/Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The server creates this socket once it is ready for clients. The wait ends after 100 tries
    // of 50 ms, about 5 seconds. The environment is set before the window is created, since SDL
    // reads it when it starts its video driver.
    std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
    for (int i = 0; i < 100 && ::access(socket.c_str(), F_OK) != 0; ++i)
        ::usleep(50000);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("DISPLAY", name.c_str(), 1);
    g_GameHeader.width = 320;
    g_GameHeader.height = 200;
    g_GameHeader.displayName = "Pale Lantern";
    Window_Create(g_GameHeader.width, g_GameHeader.height);
    PlatformRect client;
    bool ok = g_Window.created && PlatformWindow_GetClientRect(&client) && client.Width() == 320 &&
              client.Height() == 200 && PlatformWindow_GetTitle() == "Pale Lantern";
    // The parent test sees only the exit code, so the reason for a failure goes to stderr.
    if (!ok) std::fprintf(stderr, "window: created %d\n", int(g_Window.created));
    // The GL device draws into the window and presents there.
    GR_SetDriverFactory(gfx::CreateGLDriver);
    bool drawn = GR_D3D_Init(PlatformWindow_NativeHandle(), 320, 200, 0);
    auto* device = dynamic_cast<gfx::GLDevice*>(GR_D3DDevice());
    // The order matters: the null check protects the ContextKind call, and no frame is started
    // unless the device draws into the window itself.
    drawn = drawn && device != nullptr && std::string(device->ContextKind()) == "SDL window" &&
            Start_Frame() && End_Frame(true);
    if (!drawn) std::fprintf(stderr, "device: %s\n", device ? device->ContextKind() : "none");
    ok = ok && drawn;
    // The device goes first, while the window it presents into still exists.
    GR_Shutdown();
    Window_Destroy();
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    // Ends the child without returning to the test body; the code is what EXPECT_EXIT compares.
    std::exit(ok ? 0 : 1);
}

TEST(WindowUnderX, OpensWithTheHeaderSizeAndCaption)
{
    if (::access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "no Xvfb";
    // This style runs the test binary afresh for the child, so it does not inherit the window and
    // SDL state of earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The header and environment changes stay in the child process. Ending by a signal fails the
    // test as well as a nonzero code.
    EXPECT_EXIT(OpenWindowUnderXvfb(), ::testing::ExitedWithCode(0), "");
}

} // namespace
