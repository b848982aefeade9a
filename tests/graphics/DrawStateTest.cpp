// The draw state: the truncated alpha byte and the colour word it shares, the
// circle tables, the vector-sprite switches, what the end of a game resets and
// the pixel helpers.

#include "graphics/DrawState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/DrawFunctions.h"
#include "graphics/UserPrimitive.h"
#include "support/BuiltInCall.h"

namespace
{

// Sets the draw state through the built-ins and reads the globals that hold it. The alpha lives
// both in GR_DrawAlpha and in the top byte of GR_DrawColour, whose lower 24 bits hold the colour
// with red and blue swapped from the runner's order. This state outlives a test, and
// DrawState_Reset puts back just the colour and alpha, so the fixture calls DrawState_ResetAll
// before and after. The pixel helpers work on plain buffers and need none of this.
class DrawStateTest : public ::testing::Test
{
  protected:
    void SetUp() override { DrawState_ResetAll(); }
    void TearDown() override { DrawState_ResetAll(); }
};

TEST_F(DrawStateTest, TheAlphaIsKeptAsATruncatedByteInTheDrawColour)
{
    EXPECT_EQ(GR_DrawColour, 0xFF000000u);
    CallBuiltIn(F_DrawSetColour, {0x0000FF}); // c_red
    CallBuiltIn(F_DrawSetAlpha, {0.5});
    // 0.5 x 255 = 127.5, cut to 127. The fraction is lost, so draw_get_alpha's answer below is 127
    // / 255, about 0.498, and not the 0.5 that was set.
    EXPECT_EQ(GR_DrawAlpha, 127u);
    EXPECT_EQ(GR_DrawColour, 0x7FFF0000u);
    EXPECT_EQ(CallBuiltIn(F_DrawGetAlpha).Real(), double(127.0f / 255.0f));
    EXPECT_EQ(CallBuiltIn(F_DrawGetColour).Real(), 255);
    // GR_GetColour swaps back to the runner's order but keeps the alpha on top, where the built-in
    // above gives the 24-bit colour alone.
    EXPECT_EQ(GR_GetColour(), 0x7F0000FF);

    // A later colour keeps the alpha; the alpha is clamped to 0..1.
    CallBuiltIn(F_DrawSetColour, {0x123456});
    EXPECT_EQ(GR_DrawColour, 0x7F563412u);
    struct Case
    {
        double alpha;
        // Out-of-range alphas are clamped before scaling. 0.999 x 255 = 254.7 gives 254, so only
        // an alpha of 1 or more reaches 255.
        uint32_t byte;
    } cases[] = {{2.0, 255}, {-1.0, 0}, {1.0, 255}, {0.999, 254}, {0.0, 0}};
    for (const Case& c : cases)
    {
        CallBuiltIn(F_DrawSetAlpha, {c.alpha});
        EXPECT_EQ(GR_DrawAlpha, c.byte) << c.alpha;
        EXPECT_EQ(GR_DrawColour >> 24, c.byte) << c.alpha;
        EXPECT_EQ(GR_DrawColour & 0xFFFFFF, 0x563412u);
    }
    // Colours beyond 24 bits lose their top byte to the alpha.
    CallBuiltIn(F_DrawSetColour, {-1});
    // The last case above left the alpha at 0, so that is the top byte here in place of the FF in
    // -1.
    EXPECT_EQ(GR_DrawColour, 0x00FFFFFFu);
    EXPECT_EQ(CallBuiltIn(F_DrawGetColour).Real(), 0xFFFFFF);
}

TEST_F(DrawStateTest, CircleTablesHoldOneTurnAndCloseOnTheirFirstEntry)
{
    // All three are multiples of 4, so a quarter and a half turn fall exactly on entries.
    for (int precision : {4, 24, 64})
    {
        GR_SetCirclePrecision(precision);
        EXPECT_EQ(GR_CircleCos[0], 1.0f);
        EXPECT_EQ(GR_CircleSin[0], 0.0f);
        EXPECT_NEAR(GR_CircleSin[precision / 4], 1.0f, 1e-6f);
        EXPECT_NEAR(GR_CircleCos[precision / 2], -1.0f, 1e-6f);
        // A table uses precision + 1 entries, the last equal to the first. The match is exact, not
        // near, so that a circle's last point meets its first without a gap.
        EXPECT_EQ(GR_CircleCos[precision], GR_CircleCos[0]);
        EXPECT_EQ(GR_CircleSin[precision], GR_CircleSin[0]);
    }
    GR_SetCirclePrecisionDefault();
    EXPECT_EQ(GR_CirclePrecision, 24);
    // 24 steps make 15 degrees each, so entry 4 is at 60 degrees.
    EXPECT_NEAR(GR_CircleCos[4], 0.5f, 1e-6f); // 60 degrees
}

TEST_F(DrawStateTest, VectorSpriteAndCornerIdSwitches)
{
    struct Case
    {
        double asked;
        // The level is held to 0..1; the stored values are exact in a float, so they can be
        // compared for equality.
        float stored;
    } cases[] = {{2, 1}, {-1, 0}, {0.25, 0.25f}};
    for (const Case& c : cases)
    {
        CallBuiltIn(F_DrawSetSwfAALevel, {c.asked});
        EXPECT_EQ(GR_VectorAntialiasLevel, c.stored);
        EXPECT_EQ(CallBuiltIn(F_DrawGetSwfAALevel).Real(), double(c.stored));
    }
    CallBuiltIn(F_DrawEnableSwfAA, {1});
    CallBuiltIn(F_ShaderEnableCornerId, {1});
    EXPECT_TRUE(GR_VectorAntialias);
    EXPECT_TRUE(GR_CornerIds);
    CallBuiltIn(F_DrawEnableSwfAA, {0.4}); // a truth value from above 0.5
    EXPECT_FALSE(GR_VectorAntialias);
}

TEST_F(DrawStateTest, TheEndOfAGameResetsTheColourAndAlphaOnly)
{
    CallBuiltIn(F_DrawSetColour, {0x0000FF});
    CallBuiltIn(F_DrawSetAlpha, {0.5});
    CallBuiltIn(F_DrawSetCirclePrecision, {64});
    CallBuiltIn(F_DrawEnableSwfAA, {1});
    CallBuiltIn(F_DrawSetSwfAALevel, {0.25});
    CallBuiltIn(F_ShaderEnableCornerId, {1});
    // A primitive is left open with one vertex in it, so the count of 1 at the end shows that the
    // reset does not drop it.
    CallBuiltIn(F_DrawPrimitiveBegin, {4});
    CallBuiltIn(F_DrawVertex, {1, 2});
    DrawState_Reset();
    EXPECT_EQ(GR_DrawColour, 0xFF000000u);
    EXPECT_EQ(GR_DrawAlpha, 255u);
    // The rest lives for the whole run: a restarted game keeps it.
    EXPECT_EQ(GR_CirclePrecision, 64);
    // With 64 steps entry 16 is a quarter turn, so the table itself was kept and not just the
    // precision number.
    EXPECT_NEAR(GR_CircleSin[16], 1.0f, 1e-6f);
    EXPECT_TRUE(GR_VectorAntialias);
    EXPECT_EQ(GR_VectorAntialiasLevel, 0.25f);
    EXPECT_TRUE(GR_CornerIds);
    EXPECT_EQ(g_UserPrimitive.count, 1);
}

TEST_F(DrawStateTest, PixelHelpersWorkInPlaceAndLeaveEmptyBlocksAlone)
{
    std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Three pixels of four bytes: the first and third byte of each change places and the fourth
    // stays.
    Pixels_SwapRedBlue(pixels.data(), 3, 1);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12}));
    // A block of 1 x 2 covers two pixels, so the third keeps its 12.
    Pixels_SetOpaque(pixels.data(), 1, 2);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{3, 2, 1, 255, 7, 6, 5, 255, 11, 10, 9, 12}));
    const std::vector<uint8_t> before = pixels;
    // A height of 0 or a negative width must touch nothing, even when the other size is positive.
    Pixels_SetOpaque(pixels.data(), 3, 0);
    Pixels_SwapRedBlue(pixels.data(), -1, 3);
    EXPECT_EQ(pixels, before);
}

} // namespace
