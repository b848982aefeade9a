// The device's creation, frame, reset and release on the recording driver:
// start-up log lines and present parameters per flag, the creation
// fallbacks, the reset that applies a pending size or full screen, leaving
// full screen around a dialog, and a frame that ends without presenting.

#include "graphics/GraphicsDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Console.h"
#include "core/Error.h"
#include "graphics/DisplayAdapters.h"
#include "graphics/DrawContext.h"
#include "graphics/FrameDraw.h"
#include "platform/MessageBox.h"
#include "platform/window/PlatformWindow.h"
#include "support/CapturingConsole.h"
#include "support/ProfiledFrame.h"
#include "tests/graphics/GraphicsTestSupport.h"

namespace
{

using gfx::PresentParams;
using gfx::RecordingSwitches;

// The exit hook takes a lambda without captures, which cannot reach fixture members, so the exit
// codes go to this static list. It outlives each test and must be cleared before use.
std::vector<int>& ExitCodes()
{
    static std::vector<int> codes;
    return codes;
}

// Holds the console capture and the scripted message boxes as members. They are built before SetUp
// runs and destroyed after TearDown, so both cover the whole life of a test, resets included.
class GraphicsDeviceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The device and its options are process-wide, so a test starts from a reset instead of
        // relying on what ran before it.
        graphicstest::ResetGraphics();
        ExitCodes().clear();
        // With this hook a fatal error records its code and then returns to the caller. That lets
        // a test read what GR_D3D_Init answers after the process would have ended.
        Error_SetExitHook([](int code) { ExitCodes().push_back(code); });
    }
    void TearDown() override
    {
        Error_SetExitHook(nullptr);
        graphicstest::ResetGraphics();
    }

    // Starts the device with a null window handle, so tests that use this helper run without a
    // window. Nothing is asserted here; callers check the result.
    bool Init(uint32_t flags, int32_t width = 320, int32_t height = 240)
    {
        return GR_D3D_Init(nullptr, width, height, flags);
    }
    // The cast is unchecked and the pointer is dereferenced at once. Call this only after a
    // successful start on the recording driver, since the device is null before one and after
    // GR_Shutdown.
    gfx::RecordingDevice& Device() { return *static_cast<gfx::RecordingDevice*>(GR_D3DDevice()); }
    // The creations are kept with the driver's switches and not with the device, so refused
    // attempts can be read even when no device came out of them.
    static const std::vector<RecordingSwitches::Creation>& Creations()
    {
        return gfx::Recording_Switches().creations;
    }

    ConsoleCapture log_{g_RunnerLog};
    ScriptedMessageBoxes boxes_;
};

// Each row is a complete start from reset state, and the parameters are read from the creation the
// driver recorded, not from the runner's own copy.
TEST_F(GraphicsDeviceTest, StartUpLogsEachStepAndBuildsThePresentParametersFromTheFlags)
{
    // The lines are a sample in order, not the whole log, and an empty list checks no log text.
    // The flags are bits: 1 asks for full screen, 2 for vertical sync, 4 for software vertex
    // processing, which turns the behaviour from 0x42 into 0x22.
    struct Case
    {
        const char* name;
        uint32_t flags;
        bool manualSync;
        bool compositor;
        std::vector<std::string> lines;
        uint32_t behaviour;
        uint32_t width, height, backBuffers, swapEffect, interval;
        bool windowed;
    } cases[] = {
        {"plain",
         0,
         false,
         false,
         {"Create D3D9 interface\n", "Enumerate Adapters\n", "Selected Resolution: 320x240\n",
          "Prepare to create device\n",
          "Creating D3D device - ARGB=32bit, D24S8, SwapEffect=Copy, Hardware vertex processing\n",
          "Creating screen render target\n", "Get Device Caps\n", "Graphics initialisation end...\n"},
         0x42,
         320,
         240,
         1,
         3,
         0x80000000u,
         true},
        {"vertical sync", 2, false, false, {}, 0x42, 320, 240, 1, 3, 0, true},
        {"software",
         4,
         false,
         false,
         {"Creating D3D device - ARGB=32bit, D24S8, SwapEffect=Copy, Software vertex processing\n"},
         0x22,
         320,
         240,
         1,
         3,
         0x80000000u,
         true},
        {"full screen: the desktop size",
         1,
         false,
         false,
         {"Selected Resolution: 1920x1080\n"},
         0x42,
         1920,
         1080,
         1,
         3,
         0x80000000u,
         false},
        {"manual sync without the compositor",
         2,
         true,
         false,
         {"Create D3D9 interface\n"},
         0x42,
         320,
         240,
         1,
         3,
         0,
         true},
        {"manual sync with the compositor",
         0,
         true,
         true,
         {"Enable DwmEnableMMCSS\n", "Create D3D9Ex interface\n"},
         0x42,
         320,
         240,
         2,
         5,
         1,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // This has to come before the options and switches are set, because ResetGraphics ends by
        // resetting both. It also empties the list of creations, which is expected to hold exactly
        // one entry below.
        graphicstest::ResetGraphics();
        log_.Clear();
        g_RunnerOptions.manualVsync = c.manualSync;
        gfx::Recording_Switches().compositor = c.compositor;
        ASSERT_TRUE(Init(c.flags));
        size_t at = 0;
        // Each search starts where the previous line was found, so the listed lines must appear in
        // this order while other text may stand between them.
        for (const std::string& line : c.lines)
        {
            at = log_.text.find(line, at);
            ASSERT_NE(at, std::string::npos) << line << "\nin\n" << log_.text;
        }
        // A wrong count stops the test here, before the first creation is indexed.
        ASSERT_EQ(Creations().size(), 1u);
        const PresentParams& p = Creations()[0].params;
        EXPECT_EQ(Creations()[0].behaviour, c.behaviour);
        EXPECT_EQ(p.backBufferWidth, c.width);
        EXPECT_EQ(p.backBufferHeight, c.height);
        EXPECT_EQ(p.backBufferCount, c.backBuffers);
        EXPECT_EQ(p.swapEffect, c.swapEffect);
        EXPECT_EQ(p.presentationInterval, c.interval);
        EXPECT_EQ(p.windowed, c.windowed);
        EXPECT_EQ(p.backBufferFormat, gfx::Format::A8R8G8B8);
        EXPECT_EQ(p.autoDepthStencilFormat, gfx::Format::D24S8);
        // The size is checked a second time in the device's global state. In the full-screen row
        // this shows that 1920 replaced the requested 320 there too, not only in the parameters.
        EXPECT_EQ(g_GraphicsDevice.backBufferWidth, int32_t(c.width));
        // The row with the compositor creates a D3D9Ex interface, and such devices do not accept
        // the managed pool. The expected value is therefore the opposite of the compositor switch.
        EXPECT_EQ(g_GraphicsDevice.useManagedPool, !c.compositor);
        EXPECT_EQ(g_DisplayAA, 0); // the recording adapter offers no multisampling
    }
}

// The window shows what the device was made for: a full-screen start takes
// the window to full screen with it, a windowed start leaves it a window.
TEST_F(GraphicsDeviceTest, AFullScreenStartTakesTheWindowToFullScreen)
{
    for (bool fullScreen : {false, true})
    {
        SCOPED_TRACE(fullScreen ? "full screen" : "windowed");
        graphicstest::ResetGraphics();
        // The window must exist before the device, because its native handle is passed to the
        // start below. That is also why the Init helper, which passes null, is not used.
        PlatformWindowDesc desc;
        desc.width = 320;
        desc.height = 240;
        ASSERT_TRUE(PlatformWindow_Create(desc));
        ASSERT_TRUE(GR_D3D_Init(PlatformWindow_NativeHandle(), 320, 240, fullScreen ? kStartFullScreen : 0));
        EXPECT_EQ(PlatformWindow_IsFullScreen(), fullScreen);
        EXPECT_EQ(g_GraphicsDevice.fullScreen, fullScreen);
        // Called in both rounds. For the windowed round the check after it shows that leaving full
        // screen does not disturb a window that never entered it.
        GR_D3D_LeaveFullScreen();
        EXPECT_FALSE(PlatformWindow_IsFullScreen());
        // ResetGraphics does not touch the window, so the loop destroys it. Otherwise the next
        // round, and later tests that count on having no window, would find one.
        PlatformWindow_Destroy();
    }
}

// Adapters of the one maker get manual clears and the batch workaround,
// unless plain graphics were asked for; "-intel" gives both on any adapter.
TEST_F(GraphicsDeviceTest, TheAdapterCheckSwitchesTheWorkaroundsOn)
{
    // The workarounds and the log line are separate expectations: the switch turns the workarounds
    // on without the message, which belongs to the match on the adapter's description.
    struct Case
    {
        const char* description;
        bool plainGraphics, intelSwitch;
        bool workarounds, logged;
    } cases[] = {
        {"Recording device", false, false, false, false},
        {"Mesa INTEL(R) UHD Graphics 620", false, false, true, true},
        {"Mesa INTEL(R) UHD Graphics 620", true, false, false, false},
        {"Recording device", false, true, true, false},
        {"Recording device", true, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.description) + (c.plainGraphics ? ", plain" : "") +
                     (c.intelSwitch ? ", -intel" : ""));
        graphicstest::ResetGraphics();
        log_.Clear();
        gfx::Recording_Switches().adapterDescription = c.description;
        g_RunnerOptions.plainGraphics = c.plainGraphics;
        // The one switch stands for two options, and both are set together. Plain graphics stops
        // the match by description but not these, so the last row still expects the workarounds.
        g_RunnerOptions.adapterWorkaround1 = g_RunnerOptions.adapterWorkaround2 = c.intelSwitch;
        ASSERT_TRUE(Init(0));
        EXPECT_EQ(g_GraphicsDevice.manualClears, c.workarounds);
        EXPECT_EQ(g_GraphicsDevice.batchWorkaround, c.workarounds);
        // The two lines are searched as one string, so the message must follow the enumeration
        // line directly. Finding it elsewhere in the log would count as not logged.
        EXPECT_EQ(log_.text.find("Enumerate Adapters\nSwitching to manual clears\n") != std::string::npos,
                  c.logged)
            << log_.text;
    }
}

// Walks the chain of creation attempts by refusing a growing number of them. With manual sync
// there are three attempts, without it two, and the message box and exit come after the last one
// fails.
TEST_F(GraphicsDeviceTest, RefusedCreationsFallBackThenEndTheProcess)
{
    const char* kMessage =
        "Failed to create Direct3D Device. Please check that your drivers are up-to-date. "
        "Alternatively try switching your computer to a lower resolution to reduce graphics "
        "memory requirements.";
    // The refusals count from the first attempt, so a row with one refusal lets the second attempt
    // succeed.
    struct Case
    {
        const char* name;
        bool manualSync;
        int refusals;
        bool created;
    } cases[] = {
        {"manual sync, once: the retry without it", true, 1, true},
        {"manual sync, twice: D16 and DISCARD", true, 2, true},
        {"manual sync, three times: the message", true, 3, false},
        {"no manual sync, once: D16 and DISCARD", false, 1, true},
        {"no manual sync, twice: the message", false, 2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        graphicstest::ResetGraphics();
        ExitCodes().clear();
        log_.Clear();
        g_RunnerOptions.manualVsync = c.manualSync;
        // The compositor is on in every row, which leaves the manual sync option as the only thing
        // that decides how long the chain is.
        gfx::Recording_Switches().compositor = true;
        gfx::Recording_Switches().refuseCreateDevice = c.refusals;
        // The scripted boxes live for the whole test and are not emptied between rows, so a row
        // compares with the count it started from.
        size_t boxesBefore = boxes_.Boxes().size();
        EXPECT_EQ(Init(0), c.created);
        EXPECT_EQ(GR_D3DDevice() != nullptr, c.created);
        const auto& tries = Creations();
        // A successful start adds one accepted attempt to the refused ones: two refusals with
        // manual sync give three creations. When the start fails, the refusals are the whole list,
        // as with three refusals and three creations.
        ASSERT_EQ(tries.size(), size_t(c.created ? c.refusals + 1 : c.refusals));
        // Every row with manual sync refuses at least the first attempt, so a second entry exists
        // and can be indexed.
        if (c.manualSync)
        {
            EXPECT_EQ(tries[0].params.swapEffect, 5u);
            EXPECT_EQ(tries[1].params.swapEffect, 3u); // the retry without manual sync
            EXPECT_EQ(tries[1].params.backBufferCount, 1u);
            EXPECT_EQ(tries[1].params.presentationInterval, 0x80000000u);
            EXPECT_EQ(tries[1].behaviour, 0x42u);
        }
        const RecordingSwitches::Creation& last = tries.back();
        // The last fallback is the third attempt with manual sync and the second without it. One
        // refusal with manual sync makes two attempts, so that row stops before the fallback and
        // skips these checks.
        bool lastFallback = tries.size() == (c.manualSync ? 3u : 2u);
        if (lastFallback)
        {
            EXPECT_EQ(last.params.autoDepthStencilFormat, gfx::Format::D16);
            EXPECT_EQ(last.params.swapEffect, 1u);
            EXPECT_EQ(last.behaviour, 0x22u);
            EXPECT_NE(
                log_.text.find("Creating D3D device - ARGB=32bit, D16, SwapEffect=Discard, Software Vertex "
                               "Processing\n"),
                std::string::npos);
        }
        // This holds for all rows: those that asked for manual sync lose it with the first
        // refusal, and the others never had it.
        EXPECT_FALSE(g_GraphicsDevice.manualVSync);
        if (c.created)
        {
            EXPECT_TRUE(ExitCodes().empty());
            EXPECT_EQ(boxes_.Boxes().size(), boxesBefore);
            continue;
        }
        // The whole list is compared, so the end of the process must be asked for exactly once,
        // with code -1.
        EXPECT_EQ(ExitCodes(), std::vector<int>{-1});
        ASSERT_EQ(boxes_.Boxes().size(), boxesBefore + 1);
        EXPECT_EQ(boxes_.Boxes().back().text, kMessage);
        EXPECT_EQ(boxes_.Boxes().back().icon, MessageBoxIcon::Information);
    }
}

// Sets a pending size as a window resize would leave it, then checks that the reset uses it,
// copies it to the other size fields and clears it.
TEST_F(GraphicsDeviceTest, AResetAppliesThePendingClientSize)
{
    ASSERT_TRUE(Init(0));
    // Start-up sends sampler states as well. Without emptying the log here the count of 64 at the
    // end, two rounds of 32, would include them.
    Device().ClearLog();
    g_GraphicsDevice.pendingWidth = 400;
    g_GraphicsDevice.pendingHeight = 300;
    Window_ApplyPendingSize(); // no window: nothing to resize
    // The pending size must survive the call above, because the reset that follows is what
    // consumes it.
    EXPECT_EQ(g_GraphicsDevice.pendingWidth, 400);
    ASSERT_TRUE(GR_Display_Reset());
    EXPECT_TRUE(graphicstest::Logged(Device(), "Reset(400, 300, interval 0x80000000)"));
    EXPECT_EQ(g_GraphicsDevice.backBufferWidth, 400);
    EXPECT_EQ(g_GraphicsDevice.windowedWidth, 400);
    EXPECT_EQ(g_GraphicsDevice.clientLimitHeight, 300);
    // A pending width of -1 means that no size is waiting, so a later reset would not apply 400 x
    // 300 again.
    EXPECT_EQ(g_GraphicsDevice.pendingWidth, -1);
    // The render states go out again after the reset: the device reset and the
    // display reset each restore all of them.
    EXPECT_EQ(graphicstest::Lines(Device(), "SetSamplerState").size(), 64u);
}

// Switches to full screen and back by changing only the flag and resetting, and follows the
// remembered window size through both resets.
TEST_F(GraphicsDeviceTest, FullScreenUsesTheDesktopAndReturnsToTheRequestedSize)
{
    ASSERT_TRUE(Init(0));
    Device().ClearLog();
    // The request fields carry the window size across full screen. They are filled before the
    // first reset, which overwrites the back buffer size with 1920 x 1080.
    g_GraphicsDevice.requestWidth = g_GraphicsDevice.backBufferWidth;
    g_GraphicsDevice.requestHeight = g_GraphicsDevice.backBufferHeight;
    g_GraphicsDevice.fullScreen = true;
    ASSERT_TRUE(GR_Display_Reset());
    EXPECT_FALSE(g_GraphicsDevice.presentParams.windowed);
    EXPECT_EQ(g_GraphicsDevice.backBufferWidth, 1920);
    // Only the flag changes here. The 320 x 240 of the second reset comes from the request fields,
    // which the first reset left in place.
    g_GraphicsDevice.fullScreen = false;
    ASSERT_TRUE(GR_Display_Reset());
    // The comparison is exact, so each display reset must reach the device once, with no extra
    // attempts between them.
    EXPECT_EQ(graphicstest::Lines(Device(), "Reset("),
              (std::vector<std::string>{"Reset(1920, 1080, interval 0x80000000)",
                                        "Reset(320, 240, interval 0x80000000)"}));
    EXPECT_TRUE(g_GraphicsDevice.presentParams.windowed);
    // The remembered size is used up by the return to the window and goes back to -1.
    EXPECT_EQ(g_GraphicsDevice.requestWidth, -1);
}

// Without manual sync a refused reset goes straight to the fallback: another swap effect and no
// multisampling.
TEST_F(GraphicsDeviceTest, AFailingResetFallsBackToDiscardWithoutAntialiasing)
{
    ASSERT_TRUE(Init(0));
    // Antialiasing is asked for before the reset, and the fallback must leave the multisample type
    // at zero in spite of it.
    Display_SetAntialias(4);
    // One refusal hits the first attempt only, so the display reset as a whole still succeeds.
    gfx::Recording_Switches().refuseReset = 1;
    log_.Clear();
    ASSERT_TRUE(GR_Display_Reset());
    EXPECT_NE(
        log_.text.find("Reset() Failed: 8876086A\nChange SWAP+Multisample type effect, try Reset() again\n"),
        std::string::npos);
    EXPECT_EQ(g_GraphicsDevice.swapEffect, 1u);
    EXPECT_EQ(g_GraphicsDevice.multiSampleType, 0u);
    // Three refusals are more than the remaining attempts can outlast, so the display reset
    // reports failure. Any that are left over are cleared by the reset in TearDown.
    gfx::Recording_Switches().refuseReset = 3;
    EXPECT_FALSE(GR_Display_Reset());
}

// With manual sync there is one more step: the same reset without manual sync comes before the
// change of swap effect.
TEST_F(GraphicsDeviceTest, AFailingResetWithManualSyncRetriesWithoutItFirst)
{
    // The resets list holds refused attempts too. After one refusal the swap effect is still 5 and
    // only the interval and the number of back buffers have changed; the second refusal brings
    // swap effect 1 and the second log line.
    struct Case
    {
        int refusals;
        bool reset;
        std::vector<std::string> resets;
        uint32_t swapEffect, backBuffers;
        bool changeLogged;
    } cases[] = {
        {0, true, {"Reset(320, 240, interval 0x1)"}, 5, 2, false},
        {1, true, {"Reset(320, 240, interval 0x1)", "Reset(320, 240, interval 0x80000000)"}, 5, 1, false},
        {2,
         true,
         {"Reset(320, 240, interval 0x1)", "Reset(320, 240, interval 0x80000000)",
          "Reset(320, 240, interval 0x80000000)"},
         1,
         1,
         true},
        {3,
         false,
         {"Reset(320, 240, interval 0x1)", "Reset(320, 240, interval 0x80000000)",
          "Reset(320, 240, interval 0x80000000)"},
         1,
         1,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.refusals);
        graphicstest::ResetGraphics();
        g_RunnerOptions.manualVsync = true;
        gfx::Recording_Switches().compositor = true;
        ASSERT_TRUE(Init(0));
        // Emptied after the start and before the refusals are set, so the log holds just the
        // attempts of this one reset.
        Device().ClearLog();
        log_.Clear();
        gfx::Recording_Switches().refuseReset = c.refusals;
        EXPECT_EQ(GR_Display_Reset(), c.reset);
        EXPECT_EQ(graphicstest::Lines(Device(), "Reset("), c.resets);
        // A single refusal is enough to drop manual sync, even when the retry then succeeds.
        EXPECT_EQ(g_GraphicsDevice.manualVSync, c.refusals == 0);
        EXPECT_EQ(g_GraphicsDevice.presentParams.swapEffect, c.swapEffect);
        EXPECT_EQ(g_GraphicsDevice.presentParams.backBufferCount, c.backBuffers);
        EXPECT_EQ(log_.text.find("Reset() Failed: 8876086A\n") != std::string::npos, c.refusals > 0);
        EXPECT_EQ(log_.text.find("Change SWAP+Multisample type effect, try Reset() again\n") !=
                      std::string::npos,
                  c.changeLogged);
    }
}

// Covers three states of the device: windowed, full screen between frames, and full screen in the
// middle of a frame.
TEST_F(GraphicsDeviceTest, LeavingFullScreenResetsAndReopensAnOpenScene)
{
    ASSERT_TRUE(Init(0));
    EXPECT_TRUE(GR_D3D_LeaveFullScreen()); // windowed: only the first showing of the window
    // The first showing is over and the device is windowed, so nothing changes and the answer is
    // false.
    EXPECT_FALSE(GR_D3D_LeaveFullScreen());

    // The flag is set by hand, without a display reset, because the call under test decides from
    // the flag that there is something to leave.
    g_GraphicsDevice.fullScreen = true;
    Device().ClearLog();
    EXPECT_TRUE(GR_D3D_LeaveFullScreen());
    EXPECT_FALSE(g_GraphicsDevice.fullScreen);
    EXPECT_EQ(Device().CallsStartingWith("Reset(").size(), 1u);
    // No frame was started, so reopening a scene here would leave one open that nobody ends.
    EXPECT_TRUE(Device().CallsStartingWith("BeginScene").empty());

    // Opens a scene, so the next call meets the case of a dialog that appears while a frame is
    // being drawn.
    ASSERT_TRUE(Start_Frame());
    g_GraphicsDevice.fullScreen = true;
    Device().ClearLog();
    EXPECT_TRUE(GR_D3D_LeaveFullScreen());
    std::vector<std::string> frame;
    // Keeps just the calls whose order matters here. The reset also sends many render states,
    // which would bury them.
    for (const std::string& text : Device().CallTexts())
        if (text == "EndScene()" || text == "BeginScene()" || text.rfind("Reset(", 0) == 0 ||
            text == "Present()")
            frame.push_back(text);
    // The scene is closed before the device reset and opened again after it. There is no present
    // between them, so the half-drawn frame is not shown.
    EXPECT_EQ(frame, (std::vector<std::string>{"EndScene()", "Reset(320, 240, interval 0x80000000)",
                                               "BeginScene()"}));
    // The depth is back at 1, so the End_Frame that belongs to the Start_Frame above still finds
    // its scene.
    EXPECT_EQ(g_GraphicsDevice.sceneDepth, 1);
}

// Ending the scene and presenting are separate steps: the flag passed to End_Frame controls the
// present, and the scene depth decides whether there is a scene to end.
TEST_F(GraphicsDeviceTest, EndFrameWithoutPresentEndsTheSceneOnly)
{
    EXPECT_FALSE(Start_Frame()); // no device yet
    ASSERT_TRUE(Init(0));
    ASSERT_TRUE(Start_Frame());
    EXPECT_TRUE(End_Frame(false));
    EXPECT_EQ(Device().presentCount(), 0);
    EXPECT_EQ(Device().CallsStartingWith("EndScene").size(), 1u);
    EXPECT_EQ(g_GraphicsDevice.sceneDepth, 0);
    EXPECT_TRUE(End_Frame(true)); // no scene open: nothing ends, the frame is shown
    // The count is still the one from the first End_Frame, which shows that a second call does not
    // end the scene twice.
    EXPECT_EQ(Device().CallsStartingWith("EndScene").size(), 1u);
    EXPECT_EQ(Device().presentCount(), 1);
}

// With manual sync and vertical sync both on, the present waits for the
// blank, unless a reset is due this frame.
TEST_F(GraphicsDeviceTest, PresentWaitsForTheBlankOnlyWithManualAndVerticalSync)
{
    // The countdown is the number of frames until a reset. Only the value 1 skips the wait; at 0
    // no reset is planned, and at 2 it is not due yet.
    struct Case
    {
        bool manualSync;
        uint32_t flags;
        int32_t countdown;
        size_t queries;
    } cases[] = {
        {true, kStartVSync, 0, 3}, {true, kStartVSync, 2, 3},  {true, kStartVSync, 1, 0},
        {true, 0, 0, 0},           {false, kStartVSync, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.manualSync << " " << c.flags << " " << c.countdown);
        graphicstest::ResetGraphics();
        g_RunnerOptions.manualVsync = c.manualSync;
        // Manual sync needs the compositor, so it is on in every row and the option alone makes
        // the difference.
        gfx::Recording_Switches().compositor = true;
        ASSERT_TRUE(Init(c.flags));
        Device().ClearLog();
        // Two scans outside the blank and a third that finds it make the three queries the table
        // expects.
        gfx::Recording_Switches().scansBeforeBlank = 2;
        g_GraphicsDevice.resetCountdown = c.countdown;
        EXPECT_TRUE(GR_D3D_Present());
        EXPECT_EQ(graphicstest::Lines(Device(), "GetRasterStatus").size(), c.queries);
        // Present must be the last call, so the raster queries come before it and not after.
        EXPECT_EQ(Device().CallTexts().back(), "Present()");
    }
}

// One profiled frame spans the refused and the accepted calls, so the final counts of 1 also prove
// that the refused ones added nothing.
TEST_F(GraphicsDeviceTest, OnlyAFrameOnADeviceIsTimed)
{
    const ProfiledFrame frame;
    EXPECT_FALSE(Start_Frame());
    EXPECT_FALSE(End_Frame(true));
    EXPECT_EQ(frame.Calls(PROFILE_START_FRAME), 0u);
    EXPECT_EQ(frame.Calls(PROFILE_END_FRAME), 0u);
    ASSERT_TRUE(Init(0));
    ASSERT_TRUE(Start_Frame());
    ASSERT_TRUE(End_Frame(true));
    EXPECT_EQ(frame.Calls(PROFILE_START_FRAME), 1u);
    EXPECT_EQ(frame.Calls(PROFILE_END_FRAME), 1u);
}

// Start_Frame asks for the cooperative level first and resets the device when the level and the
// compositor allow it. In all four rows the frame then begins.
TEST_F(GraphicsDeviceTest, ALostDeviceIsResetBeforeTheSceneWhenItCanBe)
{
    // A device that is merely lost cannot be reset without the compositor, but with it the reset
    // is tried. The last row checks that a healthy device is left alone.
    struct Case
    {
        gfx::Result level;
        bool compositor;
        bool reset;
    } cases[] = {
        {gfx::Err::DeviceNotReset, false, true},
        {gfx::Err::DeviceLost, false, false},
        {gfx::Err::DeviceLost, true, true},
        {gfx::Err::Ok, true, false},
    };
    for (const Case& c : cases)
    {
        graphicstest::ResetGraphics();
        gfx::Recording_Switches().compositor = c.compositor;
        ASSERT_TRUE(Init(0));
        Device().ClearLog();
        // Set after the start, so the creation itself runs on a healthy device and only
        // Start_Frame sees this level.
        gfx::Recording_Switches().cooperativeLevel = c.level;
        ASSERT_TRUE(Start_Frame());
        std::vector<std::string> texts = Device().CallTexts();
        ASSERT_FALSE(texts.empty());
        // The reset must be the very first call on the device, before any state is sent. Comparing
        // with the expected flag also checks the rows where no reset may happen.
        EXPECT_EQ(texts.front().rfind("Reset(", 0) == 0, c.reset) << texts.front();
        EXPECT_EQ(texts.back(), "BeginScene()");
        // Closes the scene so the next row does not reset the graphics while a frame is open.
        End_Frame(true);
    }
}

// Both the device and the interface that made it must be gone, and a frame call after the shutdown
// must refuse instead of using them.
TEST_F(GraphicsDeviceTest, ShutdownReleasesTheDevice)
{
    ASSERT_TRUE(Init(0));
    GR_Shutdown();
    EXPECT_EQ(GR_D3DDevice(), nullptr);
    EXPECT_EQ(g_GraphicsDevice.d3d, nullptr);
    EXPECT_FALSE(End_Frame(true));
}

// The versions are written straight into the device's caps, so this test needs no device.
TEST_F(GraphicsDeviceTest, ShadersCountFromVersionTwoInTheLowWords)
{
    // Both versions must reach 0x200 after the high word is dropped. 0xFFFE0101 leaves 0x0101 and
    // fails, though the whole number is large; 0x1FF is one short, so the last row fails on the
    // pixel version alone.
    struct Case
    {
        uint32_t vertex, pixel;
        bool supported;
    } cases[] = {
        {0, 0, false},
        {0xFFFE0200u, 0xFFFF0300u, true},
        {0xFFFE0101u, 0xFFFF0300u, false},
        {0x200, 0x1FF, false},
    };
    for (const Case& c : cases)
    {
        g_GraphicsDevice.caps.vertexShaderVersion = c.vertex;
        g_GraphicsDevice.caps.pixelShaderVersion = c.pixel;
        EXPECT_EQ(GR_ShadersSupported(), c.supported) << std::hex << c.vertex << " " << c.pixel;
    }
}

} // namespace
