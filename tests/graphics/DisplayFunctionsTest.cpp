// The display and drawing-setting built-ins on the recording device.

#include "graphics/DisplayFunctions.h"

#include <gtest/gtest.h>

#include "graphics/FrameDraw.h"
#include "graphics/Surface.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/platform/RecordedDisplayModes.h"
#include "tests/support/BuiltInCall.h"

namespace
{

using DisplayFunctionsTest = graphicstest::RecordingDeviceTest;

// Drives the display built-ins as a script would and reads the results from their answers, the
// device globals and the recorded draws. The effects differ in when they happen: choosing a vertex
// buffer method can flush the batch at once, setting a mode resets the device at once, and the
// sync and antialias settings only start a countdown to a later reset.
TEST_F(DisplayFunctionsTest, TheVertexBufferMethodRoundTripsAndAnUnknownOneOnlyFlushes)
{
    // The loop ends on 0, the ring, so the checks after it can tell that an unknown method left
    // the choice alone.
    for (int method : {2, 1, 0})
    {
        EXPECT_EQ(CallBuiltIn(F_DisplaySetWindowsVertexBufferMethod, {method}).Real(), 0.0);
        EXPECT_EQ(CallBuiltIn(F_DisplayGetWindowsVertexBufferMethod).Real(), method);
    }
    // Three reserved vertices leave one triangle waiting, which makes the flush visible as a draw.
    VertexBatch_Reserve(kPrimitiveTriangleList, nullptr, sizeof(VertexPC), 3);
    CallBuiltIn(F_DisplaySetWindowsVertexBufferMethod, {3});
    EXPECT_EQ(device_->CallsStartingWith("DrawPrimitive").size(), 1u);
    EXPECT_EQ(CallBuiltIn(F_DisplayGetWindowsVertexBufferMethod).Real(), 0.0);
    // Both flags on read as the ring.
    g_VertexBatch.noVertexBuffers = true;
    EXPECT_EQ(CallBuiltIn(F_DisplayGetWindowsVertexBufferMethod).Real(), 0.0);
}

TEST_F(DisplayFunctionsTest, ModeChangesAreRefusedButStillResetTheDevice)
{
    struct Case
    {
        BuiltInRoutine routine;
        std::vector<HeldValue> args;
    };
    const Case cases[] = {
        {F_DisplaySetSize, {800, 600}},
        {F_DisplaySetColourDepth, {16}},
        {F_DisplaySetFrequency, {75}},
        {F_DisplaySetAll, {800, 600, 75, 16}},
    };
    for (const Case& c : cases)
    {
        // The surface serves as a marker: that it is gone shows the reset ran, although the
        // built-in answered 0. A new one is needed for each case.
        const int32_t surface = Surface_Create(8, 8, -1);
        EXPECT_EQ(CallBuiltIn(c.routine, c.args).Real(), 0.0);
        EXPECT_FALSE(Surface_Exists(surface)); // the reset frees every surface first
    }
    const int32_t surface = Surface_Create(8, 8, -1);
    // Testing a mode must not reset the device, so the marker survives.
    CallBuiltIn(F_DisplayTestAll, {123, 45, 0, 0});
    EXPECT_TRUE(Surface_Exists(surface));
    EXPECT_EQ(CallBuiltIn(F_DisplayGetOrientation).Real(), 0.0);
}

TEST_F(DisplayFunctionsTest, AListedModeTakesTheGameFullScreenUntilItLeavesFullScreen)
{
    g_GraphicsDevice.d3d = gfx::CreateRecordingDriver();
    displaytest::RecordedDisplayModes modes({{1920, 1080, 32, 60}, {1280, 720, 32, 60}});
    // The zeros keep the desktop's 60 Hz and 32 bits, which matches the second listed mode.
    EXPECT_EQ(CallBuiltIn(F_DisplaySetAll, {1280, 720, 0, 0}).Real(), 1.0);
    EXPECT_TRUE(g_GraphicsDevice.fullScreen);
    EXPECT_EQ(g_GraphicsDevice.backBufferWidth, 1280); // the reset made the device for the mode
    EXPECT_EQ(g_GraphicsDevice.backBufferHeight, 720);
    EXPECT_EQ(CallBuiltIn(F_DisplayGetWidth).Real(), 1280.0);
    EXPECT_EQ(CallBuiltIn(F_DisplayGetHeight).Real(), 720.0);

    g_GraphicsDevice.fullScreen = false; // as window_set_fullscreen(false) does before its reset
    GR_Display_Reset();
    EXPECT_EQ(modes.restores, 1);
    EXPECT_EQ(CallBuiltIn(F_DisplayGetWidth).Real(), 1920.0);
    // The test put this driver into the global itself, so it releases it here and clears the
    // pointer, leaving nothing stale for the tear-down.
    g_GraphicsDevice.d3d->Release();
    g_GraphicsDevice.d3d = nullptr;
}

TEST_F(DisplayFunctionsTest, SyncAndAntialiasingWaitForTheNextFrameReset)
{
    EXPECT_EQ(CallBuiltIn(F_DisplayGetWindowsAlternateSync).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn(F_DisplaySetWindowsAlternateSync, {1}).Real(), 0.0);
    EXPECT_EQ(CallBuiltIn(F_DisplayGetWindowsAlternateSync).Real(), 1.0);
    EXPECT_EQ(g_GraphicsDevice.resetCountdown, 1);
    // Set back to 0 so that the 1 read below can come only from the second built-in.
    g_GraphicsDevice.resetCountdown = 0;
    CallBuiltIn(F_DisplayReset, {0x304, 1}); // only the low byte counts: 4
    EXPECT_EQ(g_GraphicsDevice.multiSampleType, 4u);
    EXPECT_TRUE(g_GraphicsDevice.vsync);
    EXPECT_EQ(g_GraphicsDevice.resetCountdown, 1);
}

} // namespace
