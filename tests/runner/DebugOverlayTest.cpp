// The frame statistics and the debug overlay: the frame rate of a frame and
// the statistics logged at shutdown, the fixed table of timing sections, the
// tap sequences, and the overlay drawn on the recording device only when a
// flag asks for it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Console.h"
#include "core/GameHeader.h"
#include "core/RunnerOptions.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/TimingBars.h"
#include "platform/Clock.h"
#include "runner/DebugOverlay.h"
#include "runner/FrameStats.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/CapturingConsole.h"

namespace
{

class DebugOverlayTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        FrameStats_Reset();
        TimingBars_Clear();
        DebugOverlay_Reset();
        GameHeader_Reset();
        g_RunnerOptions.overlayFlags = 0;
        g_GraphicsDevice.presentTime = 0;
    }
    void TearDown() override
    {
        FrameStats_Reset();
        TimingBars_Clear();
        DebugOverlay_Reset();
        g_RunnerOptions.overlayFlags = 0;
    }

    // One frame whose scene took `microseconds`.
    void Frame(int64_t microseconds)
    {
        TimingBars_Reset();
        clock_.Advance(microseconds);
        DebugOverlay_Frame();
    }

    ScopedFakeClock clock_{1000};
};

TEST_F(DebugOverlayTest, AFrameOf16667MicrosecondsShows59)
{
    Frame(16667);
    EXPECT_EQ(g_FrameStats.shownRate, 59);
    g_GraphicsDevice.presentTime = 16667;
    Frame(16667);
    EXPECT_EQ(g_FrameStats.shownRate, 29) << "the last present counts with the frame";
}

TEST_F(DebugOverlayTest, OnlyFramesAfterTheFirst101CountTowardsTheStatistics)
{
    ConsoleCapture log(g_RunnerLog);
    for (int i = 0; i < 101; ++i)
        Frame(1000 + i);
    log.Clear();
    Frame(20000); // 50
    Frame(10000); // 100
    FPS_PrintStats();
    EXPECT_NE(log.text.find("minFPS, maxFPS, avgFPS\n50, 100, 70\n"), std::string::npos) << log.text;
}

// A run too short for the statistics logs the rates of the frames it had,
// never the unset minimum and maximum.
TEST_F(DebugOverlayTest, AShortRunLogsTheRatesItMeasured)
{
    std::vector<int64_t> firstFrames;
    for (int i = 0; i < 101; ++i)
        firstFrames.push_back(1000 + i); // 1000 down to 909 per second
    struct Case
    {
        const char* name;
        std::vector<int64_t> frames;
        const char* logged;
    } cases[] = {
        {"no frame", {}, "0, 0, 0\n"},
        {"one frame", {20000}, "50, 50, 50\n"},
        {"three frames", {20000, 10000, 40000}, "25, 100, 58\n"},
        {"every frame before the statistics", firstFrames, "909, 1000, 952\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FrameStats_Reset();
        for (int64_t microseconds : c.frames)
            Frame(microseconds);
        ConsoleCapture log(g_RunnerLog);
        FPS_PrintStats();
        EXPECT_NE(log.text.find(std::string("minFPS, maxFPS, avgFPS\n") + c.logged), std::string::npos)
            << log.text;
    }
}

// Past 1024 sections a Begin stores nothing, and its End leaves the stored
// sections open as they were.
TEST_F(DebugOverlayTest, ASectionPastTheTableIsNeitherStoredNorClosesAnother)
{
    TimingBars_Reset(); // "Total"
    for (int i = 1; i < kTimingSectionCount; ++i)
        TimingBars_Begin(0xFF0000FFu, "inner");
    ASSERT_EQ(g_TimingBars.count, kTimingSectionCount);
    const TimingSection& last = g_TimingBars.sections[kTimingSectionCount - 1];

    clock_.Advance(10);
    TimingBars_Begin(0xFF00FF00u, "dropped");
    EXPECT_EQ(g_TimingBars.count, kTimingSectionCount);
    clock_.Advance(10);
    TimingBars_End();
    EXPECT_EQ(last.end, last.start) << "the dropped section's End closed a stored one";
    clock_.Advance(10);
    TimingBars_End();
    EXPECT_EQ(last.end - last.start, 30);
}

TEST_F(DebugOverlayTest, AWrongTapStartsTheSequenceAgain)
{
    g_GameHeader.width = 640;
    g_GameHeader.height = 480;
    const uint32_t sequence[] = {TapTarget(0, 0, 0), TapTarget(5, 5, 0), TapTarget(9, 9, 1)};
    int32_t progress = 0;
    // Cells are tenths of the default window: (60, 5) is still cell (0, 0).
    EXPECT_FALSE(TapSequence_Step(60, 5, progress, sequence, 3));
    EXPECT_FALSE(TapSequence_Step(350, 250, progress, sequence, 3));
    EXPECT_EQ(progress, 2);
    EXPECT_FALSE(TapSequence_Step(5, 5, progress, sequence, 3));
    EXPECT_EQ(progress, 0) << "a tap on the first target out of turn resets";

    EXPECT_FALSE(TapSequence_Step(5, 5, progress, sequence, 3));
    EXPECT_FALSE(TapSequence_Step(700, 5, progress, sequence, 3));
    EXPECT_EQ(progress, 1) << "outside the grid nothing changes";
    EXPECT_FALSE(TapSequence_Step(350, 250, progress, sequence, 3));
    EXPECT_TRUE(TapSequence_Step(530, 400, progress, sequence, 3)) << "cell (8, 8) is within 1 of (9, 9)";
    EXPECT_EQ(progress, 0);
}

TEST_F(DebugOverlayTest, TheOverlayDrawsOnlyWhenAFlagAsksForIt)
{
    gfx::RecordingDevice* device = graphicstest::InstallRecordingDevice();
    DebugOverlay_Init();
    device->ClearLog();
    Frame(16667);
    GraphicsFlush();
    EXPECT_TRUE(device->CallsStartingWith("DrawPrimitive").empty());

    g_RunnerOptions.overlayFlags = kOverlayFrameRate | kOverlayBanner;
    Frame(16667);
    GraphicsFlush();
    EXPECT_FALSE(device->CallsStartingWith("DrawPrimitive").empty());
    graphicstest::RemoveRecordingDevice(device);
}

} // namespace
