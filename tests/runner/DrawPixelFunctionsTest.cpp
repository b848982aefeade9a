// Reading a screen pixel at a room position, and switching the draw event.

#include "runner/DrawPixelFunctions.h"

#include <gtest/gtest.h>

#include "runner/MainLoop.h"
#include "runner/WindowGeometry.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/BuiltInCall.h"

namespace
{

class DrawPixelFunctionsTest : public graphicstest::RecordingDeviceTest
{
  protected:
    void SetUp() override
    {
        RecordingDeviceTest::SetUp();
        // Fixes the screen size the off-screen check relies on: valid columns run from 0 to 319.
        GR_SetScreenSize(320, 240);
        ViewPort_ClearAll();
    }
    void TearDown() override
    {
        ViewPort_ClearAll();
        RecordingDeviceTest::TearDown();
    }

    // Writes one pixel straight into the back buffer, without any drawing, so the tests know the
    // exact stored bits.
    void SetBackBufferPixel(int32_t x, int32_t y, uint32_t argb)
    {
        gfx::Surface* back = nullptr;
        device_->GetBackBuffer(0, 0, &back);
        gfx::LockedRect locked;
        // Right and bottom are exclusive, so this locks a single pixel, whose first byte is at
        // locked.bits.
        const gfx::Rect at{x, y, x + 1, y + 1};
        back->LockRect(&locked, &at, 0);
        std::memcpy(locked.bits, &argb, 4);
        back->UnlockRect();
        // GetBackBuffer hands out a reference that the caller has to give back.
        back->Release();
    }
};

TEST_F(DrawPixelFunctionsTest, APixelAnswersItsColourWithOrWithoutItsAlpha)
{
    SetBackBufferPixel(5, 6, 0x80FF0000u); // half-transparent red
    EXPECT_EQ(CallBuiltIn(F_DrawGetpixel, {5, 6}).Real(), 255.0);
    // The positions round to the nearest pixel: (5.2, 5.8) reads (5, 6). Red 0xFF lands in the low
    // byte as 255, and alpha 0x80 is 128 times 2 to the 24th.
    EXPECT_EQ(CallBuiltIn(F_DrawGetpixelExt, {5.2, 5.8}).Real(), 255.0 + 128.0 * 16777216.0);
    // Through the view being drawn: room (105, 56) shows at window (5, 6).
    ViewPort port;
    port.viewX = 100;
    port.viewY = 50;
    // View and port have equal sizes, so the scale is 1 and only the offset matters: 105 - 100 = 5
    // and 56 - 50 = 6.
    port.viewWidth = port.portWidth = 320;
    port.viewHeight = port.portHeight = 240;
    ViewPort_Set(0, port);
    EXPECT_EQ(CallBuiltIn(F_DrawGetpixel, {105, 56}).Real(), 255.0);
    // Off the screen: 0.
    EXPECT_EQ(CallBuiltIn(F_DrawGetpixelExt, {100 + 320, 56}).Real(), 0.0);
}

TEST_F(DrawPixelFunctionsTest, TheDrawEventSwitchIsTheFrameDriversSetting)
{
    CallBuiltIn(F_DrawEnableDrawevent, {0});
    EXPECT_FALSE(g_MainLoop.drawEnabled);
    CallBuiltIn(F_DrawEnableDrawevent, {1});
    EXPECT_TRUE(g_MainLoop.drawEnabled);
}

} // namespace
