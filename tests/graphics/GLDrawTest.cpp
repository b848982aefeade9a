// The 2-D shapes drawn on the headless GL device land on exactly the pixels
// they name, blended with the draw alpha. Skipped where no GL context can be
// made.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "assets/TextureFunctions.h"
#include "graphics/DrawFunctions.h"
#include "graphics/FrameDraw.h"
#include "graphics/GraphicsDevice.h"
#include "support/BuiltInCall.h"
#include "tests/graphics/GraphicsTestSupport.h"

namespace
{

constexpr uint32_t kWidth = 32, kHeight = 24;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

class GLDrawTest : public graphicstest::HeadlessGLTest<kWidth, kHeight>
{
  protected:
    // Draws one frame over a white clear and answers the back buffer (ARGB).
    template <class Draw> std::vector<uint32_t> Frame(Draw draw)
    {
        EXPECT_TRUE(Start_Frame());
        CallBuiltIn(F_DrawClear, {0xFFFFFF});
        draw();
        EXPECT_TRUE(End_Frame(false));
        return BackBuffer();
    }
};

TEST_F(GLDrawTest, AFilledRectangleCoversItsCornersThroughBothFarEdgesAtTheDrawAlpha)
{
    const std::vector<uint32_t> pixels = Frame(
        []
        {
            CallBuiltIn(F_DrawSetColour, {0x0000FF});
            CallBuiltIn(F_DrawSetAlpha, {0.5});
            CallBuiltIn(F_DrawRectangle, {0, 0, 10, 10, 0});
        });
    size_t covered = 0;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
        {
            // The alpha channel blends too; the colour is what shows.
            const uint32_t rgb = pixels[size_t{y} * kWidth + x] & 0xFFFFFFu;
            const bool inside = x <= 10 && y <= 10;
            // Red at 127/255 over white: (255, 128, 128).
            EXPECT_EQ(rgb, inside ? 0xFF8080u : 0xFFFFFFu) << x << ", " << y;
            covered += rgb == 0xFF8080u;
        }
    EXPECT_EQ(covered, 121u);
}

TEST_F(GLDrawTest, AnOutlineLightsTheRingOneInsideTheFillAndItsCorners)
{
    const std::vector<uint32_t> pixels = Frame(
        []
        {
            CallBuiltIn(F_DrawSetColour, {0});
            CallBuiltIn(F_DrawRectangle, {2, 2, 8, 6, 1});
        });
    for (uint32_t y = 0; y < 12; ++y)
        for (uint32_t x = 0; x < 12; ++x)
        {
            const bool ring =
                (x >= 2 && x <= 8 && (y == 2 || y == 6)) || (y >= 2 && y <= 6 && (x == 2 || x == 8));
            EXPECT_EQ(pixels[size_t{y} * kWidth + x], ring ? 0xFF000000u : kWhite) << x << ", " << y;
        }
}

// Large enough for fills that the device may draw without blending.
class GLOpaqueFillTest : public graphicstest::HeadlessGLTest<96, 80>
{
  protected:
    // One frame: a cleared target with a part-transparent alpha channel, a
    // half-transparent fill on it, then the opaque fill given; answers the
    // back buffer (ARGB). With `blended` an alpha test that every opaque
    // fragment passes keeps the fill on its blended path.
    std::vector<uint32_t> Frame(const std::vector<HeldValue>& fill, bool blended)
    {
        EXPECT_TRUE(Start_Frame());
        CallBuiltIn(F_DrawClearAlpha, {0x996633, 0.25});
        CallBuiltIn(F_DrawSetAlpha, {0.5});
        CallBuiltIn(F_DrawRectangleColour, {0, 0, 60, 50, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0});
        CallBuiltIn(F_DrawSetAlpha, {1});
        CallBuiltIn(F_DrawSetAlphaTest, {blended ? 1 : 0});
        CallBuiltIn(F_DrawSetColour, {0x102030});
        CallBuiltIn(fill.size() == 5 ? F_DrawRectangle : F_DrawRectangleColour, fill);
        CallBuiltIn(F_DrawSetAlphaTest, {0});
        EXPECT_TRUE(End_Frame(false));
        return BackBuffer();
    }
};

TEST_F(GLOpaqueFillTest, AnOpaqueFillLeavesThePixelsItsBlendedDrawLeaves)
{
    const struct Case
    {
        const char* what;
        std::vector<HeldValue> fill; // draw_rectangle, or draw_rectangle_colour with nine
    } cases[] = {
        {"a cover of the whole target", {0, 0, 95, 79, 0}},
        {"a one-colour fill over part", {20, 10, 90, 75, 0}},
        {"corners of four colours", {20, 10, 90, 75, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0}},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint32_t> unblended = Frame(c.fill, false);
        const std::vector<uint32_t> blended = Frame(c.fill, true);
        ASSERT_EQ(unblended.size(), blended.size()) << c.what;
        size_t differing = 0;
        for (size_t k = 0; k < blended.size(); ++k)
            differing += unblended[k] != blended[k];
        EXPECT_EQ(differing, 0u) << c.what;
        EXPECT_EQ(unblended[size_t{40} * 96 + 50] >> 24, 0xFFu) << c.what; // inside every fill
    }
}

// A fill of alpha 0 is left out where the blend keeps the target; the same
// rectangle drawn as a primitive, which is always drawn, must leave the very
// same pixels in every such mode. Without texture blending an untextured
// fill takes the alpha of no texture, opaque, and must still be drawn.
TEST_F(GLOpaqueFillTest, AClearFillLeftOutLeavesThePixelsItsDrawLeaves)
{
    const auto frame = [](int32_t mode, bool textureBlending, bool asPrimitive)
    {
        EXPECT_TRUE(Start_Frame());
        CallBuiltIn(F_DrawClearAlpha, {0x996633, 0.25});
        CallBuiltIn(F_DrawSetAlpha, {0.5});
        CallBuiltIn(F_DrawRectangleColour, {0, 0, 60, 50, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0});
        CallBuiltIn(F_DrawSetBlendMode, {mode});
        CallBuiltIn(F_DrawSetAlpha, {0});
        CallBuiltIn(F_DrawSetColour, {0xFFFFFF});
        CallBuiltIn(F_TextureSetBlending, {textureBlending});
        if (asPrimitive)
        {
            CallBuiltIn(F_DrawPrimitiveBegin, {4}); // a triangle list over the whole target
            for (const auto& [x, y] : {std::pair{0, 0}, {96, 0}, {96, 80}, {96, 80}, {0, 80}, {0, 0}})
                CallBuiltIn(F_DrawVertexColour, {x, y, 0xFFFFFF, 0});
            CallBuiltIn(F_DrawPrimitiveEnd, {});
        }
        else
        {
            CallBuiltIn(F_DrawRectangle, {0, 0, 95, 79, 0});
        }
        CallBuiltIn(F_TextureSetBlending, {1});
        CallBuiltIn(F_DrawSetAlpha, {1});
        CallBuiltIn(F_DrawSetBlendMode, {0});
        EXPECT_TRUE(End_Frame(false));
        return graphicstest::BackBufferPixels();
    };
    for (const int32_t mode : {0, 1}) // normal, add
        for (const bool textureBlending : {true, false})
        {
            const std::vector<uint32_t> drawn = frame(mode, textureBlending, true);
            EXPECT_EQ(frame(mode, textureBlending, false), drawn)
                << "mode " << mode << ", texture blending " << textureBlending;
        }
}

} // namespace
