/*
 * Runs the main loop a few frames at a time on a fake clock and checks frame pacing, stop
 * requests, the effects' speed factor, the resize countdown and the profiler's stages. The fixture
 * makes a room at speed 60 with one instance whose step event can move the clock, so each wait can
 * be worked out by hand. The loop's context, the clock and the running flag are globals: the clock
 * is set before Timing_Init, and the context and frame clock are reset before a frame runs.
 */
#include "runner/MainLoop.h"
#include "world/RoomRequest.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "assets/Effects.h"
#include "assets/Particles.h"
#include "core/ProfilerSection.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Transform.h"
#include "platform/Clock.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/window/PlatformWindow.h"
#include "runner/MessagePump.h"
#include "runner/ProcessEntry.h"
#include "runner/Timing.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/FileText.h"
#include "tests/support/GameFolders.h"
#include "tests/world/WorldTestSupport.h"
#include "vm/Profiler.h"

namespace
{

using worldtest::WorldTest;

TEST(TimingTest, SleepWaitsTheWholeTimeAndAtMostThreeSeconds)
{
    ScopedFakeClock clock(1000);
    // The clock stands at 1000 here and Timing_GetTime still answers 0, so times count from this
    // call and not from the clock's own zero.
    Timing_Init();
    EXPECT_EQ(Timing_GetTime(), 0);
    struct Case
    {
        // In microseconds: a negative request sleeps 0, and five seconds are cut to three.
        int64_t asked, slept;
    } cases[] = {{0, 0}, {-5, 0}, {15000, 15000}, {5000, 5000}, {5000000, 3000000}};
    for (const Case& c : cases)
    {
        int64_t before = Timing_GetTime();
        Timing_Sleep(c.asked);
        EXPECT_EQ(Timing_GetTime() - before, c.slept) << c.asked;
    }
}

class MainLoopTest : public WorldTest
{
  protected:
    void SetUp() override
    {
        // The base set-up comes first, because the room whose speed is set below must exist.
        WorldTest::SetUp();
        clock.Set(0);
        Timing_Init();
        room->speed = 60;
        g_MainLoop = MainLoopContext{};
        MainLoop_ResetFrameClock();
        g_Running = true;
        // A step event needs a live instance to run for, so one of this object is created.
        step = MakeObject(0);
        Create(0);
    }
    void TearDown() override
    {
        g_Running = false;
        WorldTest::TearDown();
    }
    // Each step takes the given time on the fake clock.
    void StepTakes(int64_t microseconds)
    {
        // The handler moves the fake clock, so a long step costs no real time. It holds the
        // duration by value because it runs after this call has returned.
        AddEvent(step, EVENT_STEP, EVENT_STEP_NORMAL,
                 [microseconds](CInstance*, CInstance*) { Platform_AdvanceFakeClock(microseconds); });
        // The event lists are built from the objects' events, so they are rebuilt once the handler
        // is added.
        Object_BuildEventLists();
    }
    ScopedFakeClock clock;
    CObjectQB* step = nullptr;
};

TEST_F(MainLoopTest, FramesKeepTheRoomSpeed)
{
    StepTakes(5000);
    // At 16.67 ms a frame, 121 frames take just over two seconds, enough for a full second's frame
    // count.
    EXPECT_EQ(MainLoop_RunFrames(121), 121);
    EXPECT_EQ(g_MainLoop.fps, 60);
    EXPECT_EQ(g_MainLoop.wait, 11666); // 16666.7 less the 5 ms step
    EXPECT_EQ(g_MainLoop.stepCount, 121);
    EXPECT_EQ(g_MainLoop.frameCounter, 121u);
}

TEST_F(MainLoopTest, ASlowStepLeavesNoWait)
{
    StepTakes(30000);
    MainLoop_RunFrames(3);
    EXPECT_EQ(g_MainLoop.wait, 0);
    // A 30 ms step uses up the whole 16.7 ms of a frame, so nothing is left to wait. The first
    // frame has no step before it and waits in full, which gives 90000 + 16666 = 106666.
    EXPECT_EQ(clock.Now(), 3 * 30000 + 16666); // only the first frame waited
}

TEST_F(MainLoopTest, SpeedBelowOneIsRaisedAndAWaitIsAtMostASecond)
{
    // A speed of 0 gives no frame time to divide out. Raised to 1 it gives a second per frame, and
    // as no step takes time here, all of it is waited.
    room->speed = 0;
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(room->speed, 1);
    EXPECT_EQ(g_MainLoop.wait, 1000000);
}

TEST_F(MainLoopTest, PausedFramesKeepTheirRhythmWithoutSteps)
{
    g_MainLoop.debuggerPaused = true;
    MainLoop_RunFrames(10);
    EXPECT_EQ(g_MainLoop.stepCount, 0);
    // The bound is nine frame times for ten frames, which allows for one frame without a full
    // wait.
    EXPECT_GE(clock.Now(), 9 * 16666);
}

TEST_F(MainLoopTest, EndAndQuitRequestsStopTheLoop)
{
    for (int32_t request : {ROOM_REQUEST_END_GAME, ROOM_REQUEST_QUIT})
    {
        // The pass before cleared the running flag, so it is set again for the second request.
        g_Running = true;
        AddEvent(step, EVENT_STEP, EVENT_STEP_NORMAL,
                 [request](CInstance*, CInstance*) { RoomRequest = request; });
        Object_BuildEventLists();
        // The request comes from inside the first frame's step, so that frame is still counted:
        // five are asked for and one runs.
        EXPECT_EQ(MainLoop_RunFrames(5), 1);
        EXPECT_FALSE(g_Running);
        // The request is a global and would carry over into the next pass or test.
        RoomRequest = ROOM_REQUEST_NONE;
    }
}

// The effects' speed factor follows the room speed, or the measured rate when
// the game runs a fifth or more slower than its room speed.
TEST_F(MainLoopTest, TheEffectSpeedFactorFollowsTheMeasuredFrameRate)
{
    // The factor is 30 divided by the rate in use, and at most 1. Speed 60 with steps of 16667
    // gives 30 / 60 = 0.5. Steps of 22222 run at 45 frames a second, a quarter below 60, so 30 /
    // 45 is used. Steps of 40000 run at 25, where 30 / 25 = 1.2 is cut to 1.
    struct Case
    {
        int32_t speed;
        int64_t stepMicroseconds;
        float factor;
    } cases[] = {
        {60, 16667, 0.5f}, {60, 22222, 30.0f / 45}, {30, 5000, 1}, {60, 40000, 1}, {90, 1000, 1.0f / 3}};
    for (const Case& c : cases)
    {
        room->speed = c.speed;
        StepTakes(c.stepMicroseconds);
        // Two frames are run so that the second has a complete frame before it to measure.
        MainLoop_RunFrames(2);
        EXPECT_NEAR(Effect_SpeedFactor(), c.factor, 1e-4) << c.speed << " " << c.stepMicroseconds;
    }
}

TEST_F(MainLoopTest, AtHalfSpeedFactorSmallExplosionSparksStartSlowerAndLiveLonger)
{
    StepTakes(16667);
    // These frames bring the factor to 0.5, which must be in place before the effect is created.
    MainLoop_RunFrames(2);
    Effect_Create(false, EFFECT_EXPLOSION, 0, 0, 0, 0);
    const ParticleType& spark = *ParticleType_Data(g_Effects.types[0]);
    EXPECT_FLOAT_EQ(spark.speedMin, 1);
    EXPECT_EQ(spark.lifeMin, 20);
    EXPECT_EQ(spark.lifeMax, 30);
    // The effect context holds particle type numbers, so it is emptied together with the particle
    // system they belong to.
    Particle_Shutdown();
    g_Effects = EffectContext{};
}

// A new window size is applied to the window at once and to the device some
// frames later: while the countdown is 2 or more the window takes the pending
// size, at 1 the device is reset before that frame's scene begins.
TEST_F(MainLoopTest, TheResetCountdownResizesTheWindowThenResetsTheDevice)
{
    graphicstest::ResetGraphics();
    PlatformWindowDesc desc;
    desc.width = 320;
    desc.height = 240;
    ASSERT_TRUE(PlatformWindow_Create(desc));
    ASSERT_TRUE(GR_D3D_Init(PlatformWindow_NativeHandle(), 320, 240, 0));
    // The cast holds because the tests run on the recording device, which keeps its calls as text
    // for the order check below.
    auto& device = *static_cast<gfx::RecordingDevice*>(GR_D3DDevice());
    g_GraphicsDevice.pendingWidth = 400;
    g_GraphicsDevice.pendingHeight = 300;
    // Frames that find 3 and 2 resize the window and count down. The third frame finds 1, resets
    // the device and leaves 0, and the fourth has nothing to do.
    g_GraphicsDevice.resetCountdown = 3;
    std::vector<int32_t> countdowns, screenWidths;
    std::vector<size_t> resets;
    for (int frame = 0; frame < 4; ++frame)
    {
        MainLoop_RunFrames(1);
        countdowns.push_back(g_GraphicsDevice.resetCountdown);
        screenWidths.push_back(g_Transform.screenWidth);
        resets.push_back(device.CallsStartingWith("Reset(").size());
    }
    EXPECT_EQ(countdowns, (std::vector<int32_t>{2, 1, 0, 0}));
    EXPECT_EQ(screenWidths, (std::vector<int32_t>{400, 400, 400, 400}));
    EXPECT_EQ(resets, (std::vector<size_t>{0, 0, 1, 1}));
    std::vector<std::string> frame;
    // Other calls are left out, so a change in what is drawn does not disturb the order check.
    for (const std::string& text : device.CallTexts())
        if (text == "BeginScene()" || text.rfind("Reset(", 0) == 0) frame.push_back(text);
    EXPECT_EQ(frame, (std::vector<std::string>{"BeginScene()", "BeginScene()",
                                               "Reset(400, 300, interval 0x80000000)", "BeginScene()",
                                               "BeginScene()"}));
    EXPECT_EQ(g_GraphicsDevice.backBufferWidth, 400);
    // The pending size goes back to -1 once the device has taken it.
    EXPECT_EQ(g_GraphicsDevice.pendingWidth, -1);
    graphicstest::ResetGraphics();
    PlatformWindow_Destroy();
}

TEST_F(MainLoopTest, TheProfilersOwnTimeLengthensTheNextWaitOnlyWhileProfiling)
{
    StepTakes(5000);
    Profiler::Start(nullptr, 0);
    struct Case
    {
        bool enabled;
        int64_t wait;
    };
    // The profiler's own time is added to the wait, 11666 + 1234 = 12900, while profiling is on.
    // Switched off, the same figure is ignored.
    for (const Case& c : {Case{true, 11666 + 1234}, Case{false, 11666}})
    {
        Profiler::SetEnabled(c.enabled);
        // Two frames settle the wait at 11666, so the third shows the effect of the overhead
        // alone.
        MainLoop_RunFrames(2);
        EXPECT_EQ(g_MainLoop.wait, 11666);
        g_Profiler.overhead = 1234; // the bookkeeping of the frame before
        MainLoop_RunFrames(1);
        EXPECT_EQ(g_MainLoop.wait, c.wait) << c.enabled;
    }
    Profiler::Free();
}

TEST_F(MainLoopTest, AProfiledRunTimesTheStagesInsideTheStepAndReportsEveryPeriod)
{
    GameFolders folders;
    StepTakes(5000);
    Profiler::Start("prof.txt", 2);
    const std::string report = folders.save + "prof.txt";
    // 100 frames take about 1.67 seconds, short of the two-second period, so no report exists yet;
    // 50 more bring the run to 2.5 seconds.
    MainLoop_RunFrames(100);
    EXPECT_FALSE(std::filesystem::exists(report));
    MainLoop_RunFrames(50); // past two seconds
    EXPECT_TRUE(std::filesystem::exists(report));

    // The step's stages sit under the step, the frame's own stages beside it.
    const std::vector<ProfilerNode>& nodes = g_Profiler.nodes;
    // Children form a chain of indexes into the node vector that ends at -1; the same -1 tells the
    // caller that no child has the key.
    auto childWithKey = [&](int32_t parent, uint32_t key)
    {
        for (int32_t c = nodes[size_t(parent)].firstChild; c != -1; c = nodes[size_t(c)].nextSibling)
            if (nodes[size_t(c)].key == key) return c;
        return -1;
    };
    // A key holds its kind from bit 28 up and the stage number below, so both parts are needed to
    // find a stage.
    const uint32_t named = uint32_t(PROFILE_NAMED) << 28;
    const int32_t step = childWithKey(0, named | PROFILE_DO_A_STEP);
    ASSERT_NE(step, -1);
    EXPECT_NE(childWithKey(step, named | PROFILE_HANDLE_STEP), -1);
    // A stage timed inside the step must not appear at the root as well.
    EXPECT_EQ(childWithKey(0, named | PROFILE_HANDLE_STEP), -1);
    for (uint32_t frameStage : {PROFILE_ROOM_SPEED_SYNC, PROFILE_SOUND_TICK})
        EXPECT_NE(childWithKey(0, named | frameStage), -1) << frameStage;
    // There is no device here, so no frame begins or ends on one.
    for (uint32_t deviceStage : {PROFILE_START_FRAME, PROFILE_END_FRAME})
        EXPECT_EQ(childWithKey(0, named | deviceStage), -1) << deviceStage;

    EndRun(); // the end of the run writes the report once more
    // The text is read after the run has ended, so it covers all 150 frames. HandleStep runs three
    // times a frame for 5 ms in all, which gives 5.000, then 5 / 3 = 1.667 for each call, then
    // 3.000 calls.
    const std::string text = FileText(report);
    // Begin, normal and end step each frame; the normal one takes 5 ms.
    EXPECT_NE(text.find("[HandleStep]" + std::string(38, ' ') + " 5.000        1.667        3.000\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Frame Count:" + std::string(18, ' ') + " 150\n"), std::string::npos);
    Profiler::Free();
}

} // namespace
