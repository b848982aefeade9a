#include "runner/MainLoop.h"
#include "world/RoomRequest.h"

#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "runner/MessagePump.h"
#include "runner/Timing.h"
#include "tests/world/WorldTestSupport.h"

namespace
{

using worldtest::WorldTest;

TEST(TimingTest, SleepWaitsTheWholeTimeAndAtMostThreeSeconds)
{
    ScopedFakeClock clock(1000);
    Timing_Init();
    EXPECT_EQ(Timing_GetTime(), 0);
    struct Case
    {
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
        WorldTest::SetUp();
        clock.Set(0);
        Timing_Init();
        room->speed = 60;
        g_MainLoop = MainLoopContext{};
        MainLoop_ResetFrameClock();
        g_Running = true;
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
        AddEvent(step, EVENT_STEP, EVENT_STEP_NORMAL,
                 [microseconds](CInstance*, CInstance*) { Platform_AdvanceFakeClock(microseconds); });
        Object_BuildEventLists();
    }
    ScopedFakeClock clock;
    CObjectQB* step = nullptr;
};

TEST_F(MainLoopTest, FramesKeepTheRoomSpeed)
{
    StepTakes(5000);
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
    EXPECT_EQ(clock.Now(), 3 * 30000 + 16666); // only the first frame waited
}

TEST_F(MainLoopTest, SpeedBelowOneIsRaisedAndAWaitIsAtMostASecond)
{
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
    EXPECT_GE(clock.Now(), 9 * 16666);
}

TEST_F(MainLoopTest, EndAndQuitRequestsStopTheLoop)
{
    for (int32_t request : {ROOM_REQUEST_END_GAME, ROOM_REQUEST_QUIT})
    {
        g_Running = true;
        AddEvent(step, EVENT_STEP, EVENT_STEP_NORMAL,
                 [request](CInstance*, CInstance*) { RoomRequest = request; });
        Object_BuildEventLists();
        EXPECT_EQ(MainLoop_RunFrames(5), 1);
        EXPECT_FALSE(g_Running);
        RoomRequest = ROOM_REQUEST_NONE;
    }
}

} // namespace
