// The 3-D mode and render-switch built-ins, and the family's registration.

#include "graphics/D3DFunctions.h"

#include <gtest/gtest.h>

#include <string>

#include "core/BuiltInFunction.h"
#include "graphics/Primitive3D.h"
#include "graphics/RenderStateBlock.h"
#include "graphics/Transform.h"
#include "support/BuiltInCall.h"
#include "support/ErrorCatchingTest.h"
#include "tests/graphics/GraphicsTestSupport.h"

namespace
{

// Calls the 3-D mode, fog and alpha blend built-ins as a script would, then reads the globals they
// set or the draws they cause. PendingPoint leaves one finished point waiting in the vertex batch,
// so a flush shows up as one more DrawPrimitive in the log. The alpha blend tests look only at the
// wanted render states and the reported errors.
class D3DFunctionsTest : public graphicstest::RecordingDeviceTest
{
  protected:
    void PendingPoint()
    {
        GR_3D_PrimitiveBegin(kPrimitivePointList, -1);
        GR_3D_Vertex(1, 2, 3);
        GR_3D_PrimitiveEnd();
    }
    size_t Draws() const { return device_->CallsStartingWith("DrawPrimitive").size(); }
};

TEST_F(D3DFunctionsTest, StartingThreeDModeTwiceFlushesOnce)
{
    PendingPoint();
    EXPECT_EQ(CallBuiltIn(F_D3DStart).Real(), 1.0);
    EXPECT_EQ(Draws(), 1u);
    // The mode is already on, so this start must leave the second point undrawn and the count at
    // 1.
    PendingPoint();
    EXPECT_EQ(CallBuiltIn(F_D3DStart).Real(), 1.0);
    EXPECT_EQ(Draws(), 1u);
    EXPECT_TRUE(g_Transform.in3DMode);
    EXPECT_EQ(CallBuiltIn(F_D3DEnd).Real(), 1.0);
    EXPECT_FALSE(g_Transform.in3DMode);
}

TEST_F(D3DFunctionsTest, FogStartAndEndWrapAtSixteenBits)
{
    CallBuiltIn(F_D3DSetFog, {1, 0x808080, 40000, 70000});
    // The distances go through a signed 16-bit value: 40000 - 65536 = -25536 and 70000 - 65536 =
    // 4464.
    EXPECT_EQ(g_RenderState.fogStart, -25536.0f);
    EXPECT_EQ(g_RenderState.fogEnd, 4464.0f);
    EXPECT_EQ(g_RenderState.fogColour, 0xFF808080u);
}

class AlphaBlendTest : public ErrorCatchingTest
{
  protected:
    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        graphicstest::ResetGraphics();
    }
};

TEST_F(AlphaBlendTest, TruncatesItsArgumentAndRefusesOtherKindsAndCounts)
{
    CallBuiltIn(F_DrawEnableAlphaBlend, {1});
    EXPECT_EQ(g_RenderState.block.wantedRender[kRsAlphaBlendEnable], 1u);
    EXPECT_EQ(CallBuiltIn(F_DrawEnableAlphaBlend, {0.9}).Real(), 0.0);
    EXPECT_EQ(g_RenderState.block.wantedRender[kRsAlphaBlendEnable], 0u);
    // Blending is turned on again first, so that a refused call which still wrote its 0 would show
    // in the last check.
    CallBuiltIn(F_DrawEnableAlphaBlend, {1});
    CallBuiltIn(F_DrawEnableAlphaBlend, {"yes"});
    EXPECT_TRUE(Reported("Illegal argument type: true/false expected"));
    CallBuiltIn(F_DrawEnableAlphaBlend, {0, 0});
    EXPECT_TRUE(Reported("Illegal argument count"));
    EXPECT_EQ(g_RenderState.block.wantedRender[kRsAlphaBlendEnable], 1u);
}

} // namespace
