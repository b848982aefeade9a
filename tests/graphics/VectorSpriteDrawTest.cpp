// Vector sprites drawn on the recording device (the fringe's triangles, the
// colour transform, the stencil states of clipping, every state restored)
// and on the headless GL device (clipping, gradients, the fringe's fade).

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "assets/Sprite.h"
#include "assets/VectorSprite.h"
#include "graphics/DrawFunctions.h"
#include "graphics/FrameDraw.h"
#include "support/BuiltInCall.h"
#include "tests/assets/VectorSpriteWriter.h"
#include "tests/graphics/GraphicsTestSupport.h"

namespace
{

using namespace vectortest;

// The assertion inside leaves only this helper on failure; the test that called it runs on with an
// unloaded sprite.
void Load(CSprite& sprite, const Sprite& written)
{
    // The bytes die when the helper returns, while the sprite is drawn later, so the sprite has to
    // hold its own copy.
    const std::vector<uint8_t> bytes = Write(written);
    ASSERT_TRUE(sprite.LoadVectorCopy(bytes.data(), bytes.size(), 0, 0));
}

class VectorSpriteDrawTest : public graphicstest::RecordingDeviceTest
{
  protected:
    std::vector<const gfx::RecordedCall*> Draws()
    {
        // The log is not cleared here, so a second call in the same test also returns the earlier
        // draws; take back() for the newest.
        GraphicsFlush();
        return device_->CallsStartingWith("DrawPrimitive");
    }
    CSprite sprite_;
};

TEST_F(VectorSpriteDrawTest, FringeEdgesAddTwoTrianglesFadingToTheOuterVertices)
{
    Sprite written;
    // Shape coordinates are twentieths of a pixel, so 200 by 100 is 10 by 5 pixels. Drawn at (10,
    // 20), the rectangle reaches to (20, 25).
    written.items = {SolidRectangle(1, {255, 0, 0, 255}, 0, 0, 200, 100)};
    written.frames = {{Instance{}}};
    Load(sprite_, written);
    GR_VectorAntialias = true;
    sprite_.DrawVector(0, 0, 0, 10, 20, 1, 1, 0, 0xFFFFFF, 1);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    const std::vector<VertexPC> v = graphicstest::VerticesOf<VertexPC>(*draws[0]);
    // Four edges give two fringe triangles each, 24 vertices, and the rectangle itself adds 6. The
    // fringe comes first in the buffer, so the fill starts at index 24.
    ASSERT_EQ(v.size(), 4u * 6u + 6u);
    // Edge (0, 1): inner 0, inner 1, outer 0, then outer 0, inner 1, outer 1.
    const float inner0[2] = {10, 20}, inner1[2] = {20, 20};
    EXPECT_FLOAT_EQ(v[0].x, inner0[0]);
    EXPECT_FLOAT_EQ(v[0].y, inner0[1]);
    EXPECT_FLOAT_EQ(v[1].x, inner1[0]);
    EXPECT_FLOAT_EQ(v[4].x, inner1[0]);
    EXPECT_LT(v[2].x, inner0[0]); // pushed outward
    EXPECT_LT(v[2].y, inner0[1]);
    // Both triangles of an edge share the first outer vertex. If they differed, the fringe would
    // show a crack.
    EXPECT_EQ(v[2].x, v[3].x);
    EXPECT_GT(v[5].x, inner1[0]);
    // Full red through the colour transform rounds each byte down once.
    for (int i : {0, 1, 4})
        EXPECT_EQ(v[size_t(i)].colour, 0xFEFE0000u) << i;
    // Outer vertices keep the colour and lose only their alpha, so the edge fades out without
    // changing hue.
    for (int i : {2, 3, 5})
        EXPECT_EQ(v[size_t(i)].colour, 0x00FE0000u) << i;
    // The fill's own triangles follow, without the fringe when it is off.
    EXPECT_FLOAT_EQ(v[24 + 2].x, 20);
    EXPECT_FLOAT_EQ(v[24 + 2].y, 25);
    GR_VectorAntialias = false;
    sprite_.DrawVector(0, 0, 0, 10, 20, 1, 1, 0, 0xFFFFFF, 1);
    // The log now holds both draws, so the later one is taken. It has only the two triangles of
    // the fill.
    EXPECT_EQ(graphicstest::VerticesOf<VertexPC>(*Draws().back()).size(), 6u);
}

TEST(VectorColourTest, SolidAndTexturedFillsFollowTheColourTransform)
{
    // The packed colours read alpha, red, green, blue from the top byte down, while the arrays run
    // blue, green, red, alpha. In the "add clamps" row the 300 therefore belongs to the lowest
    // byte of the result.
    struct Case
    {
        const char* name;
        uint32_t style, draw;
        std::array<int32_t, 4> multiply, add; // B, G, R, A
        uint32_t solid, textured;
    };
    // A solid fill first multiplies style by draw colour and drops the low 8 bits: 0x80 * 0xFF >>
    // 8 = 0x7F. Then comes the instance: times multiply / 256, plus add, clamped to 0..255. A
    // textured fill has no style, so it keeps 0xFF where a solid one gets 0xFE; adding -20 to
    // green gives 255 - 20 = 0xEB. INT32_MAX times a byte doesn't fit in 32 bits, so that row
    // fails if the product is not computed wider.
    const Case cases[] = {
        {"identity on white", 0xFF804020u, 0xFFFFFFFFu, {256, 256, 256, 256}, {}, 0xFE7F3F1Fu, 0xFFFFFFFFu},
        {"half alpha draw", 0xFF804020u, 0x80FFFFFFu, {256, 256, 256, 256}, {}, 0x7F7F3F1Fu, 0x80FFFFFFu},
        {"multiply by half", 0xFFFFFFFFu, 0xFFFFFFFFu, {128, 128, 128, 128}, {}, 0x7F7F7F7Fu, 0x7F7F7F7Fu},
        {"add clamps",
         0xFF000000u,
         0xFFFFFFFFu,
         {256, 256, 256, 256},
         {300, -20, 10, 0},
         0xFE0A00FFu,
         0xFFFFEBFFu},
        {"negative clamps to 0", 0xFFFFFFFFu, 0xFFFFFFFFu, {0, 0, 0, 0}, {-5, -5, -5, -5}, 0, 0},
        {"huge multiply stays in range",
         0xFFFFFFFFu,
         0xFFFFFFFFu,
         {INT32_MAX, 0, 0, 0},
         {},
         0x000000FFu,
         0x000000FFu},
    };
    for (const Case& c : cases)
    {
        VectorInstance instance;
        std::copy(c.multiply.begin(), c.multiply.end(), instance.multiply);
        std::copy(c.add.begin(), c.add.end(), instance.add);
        EXPECT_EQ(VectorColour_Solid(c.style, c.draw, instance), c.solid) << c.name;
        EXPECT_EQ(VectorColour_Textured(c.draw, instance), c.textured) << c.name;
    }
}

TEST_F(VectorSpriteDrawTest, ClippingWritesTheStencilAndIsUndoneBeforeTheFirstDeeperInstance)
{
    Sprite written;
    written.items = {SolidRectangle(1, {255, 0, 0, 255}, 0, 0, 200, 200)};
    // The instance with a clipDepth is a mask, not a picture: it limits the instances up to and
    // including depth 5. Depth 5 tests that the limit is inclusive and depth 6 that the clip ends
    // after it.
    written.frames = {{Instance{.depth = 1, .clipDepth = 5}, Instance{.depth = 3}, Instance{.depth = 5},
                       Instance{.depth = 6}}};
    Load(sprite_, written);
    sprite_.DrawVector(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    const auto draws = Draws();
    // Five shapes are submitted, since the mask is drawn a second time to undo it. Depths 3 and 5
    // have equal states and join, leaving four draws.
    ASSERT_EQ(draws.size(), 4u); // the clipped pair share their states
    struct Expected
    {
        uint32_t enable, func, pass, ref, colourWrite;
    };
    using namespace gfx;
    // Incr raises the stencil from 0 to 1 under the mask, so Equal with reference 1 passes only
    // there. Decr over the same shape brings it back to 0, and no clear of the stencil is needed.
    const Expected expected[] = {
        {1, Compare::Always, StencilOp::Incr, 0, 0}, // the clipping shape
        {1, Compare::Equal, StencilOp::Keep, 1, 15}, // depths 3 and 5, inside it
        {1, Compare::Always, StencilOp::Decr, 1, 0}, // undone before depth 6
        {0, Compare::Equal, StencilOp::Keep, 0, 15}, // depth 6, unclipped
    };
    for (size_t i = 0; i < draws.size(); ++i)
    {
        // This is the state recorded with the draw itself, so states restored after DrawVector
        // don't blur the check.
        const uint32_t* r = draws[i]->state->render;
        EXPECT_EQ(r[uint32_t(RenderState::StencilEnable)], expected[i].enable) << i;
        // With the stencil off, its function, operation and reference have no effect, so they are
        // not compared.
        if (expected[i].enable == 0) continue;
        EXPECT_EQ(r[uint32_t(RenderState::StencilFunc)], expected[i].func) << i;
        EXPECT_EQ(r[uint32_t(RenderState::StencilPass)], expected[i].pass) << i;
        EXPECT_EQ(r[uint32_t(RenderState::StencilRef)], expected[i].ref) << i;
        EXPECT_EQ(r[uint32_t(RenderState::ColorWriteEnable)], expected[i].colourWrite) << i;
        // The mask must leave neither colour nor depth behind, so depth writes go off together
        // with colour writes.
        EXPECT_EQ(r[uint32_t(RenderState::ZWriteEnable)], expected[i].colourWrite == 0 ? 0u : 1u) << i;
    }
    // Two rectangles of two triangles each, which confirms that both clipped instances are in this
    // draw.
    EXPECT_EQ(graphicstest::VerticesOf<VertexPC>(*draws[1]).size(), 12u);
}

TEST_F(VectorSpriteDrawTest, EverySavedStateIsBackAfterTheDraw)
{
    Sprite written;
    Shape gradient = SolidRectangle(1, {}, 0, 0, 200, 200);
    gradient.fills = {Fill{.type = 2, .stops = {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 255}}}}};
    written.items = {gradient};
    // A clipper left open at the end of the frame, and a textured fill.
    written.frames = {{Instance{.depth = 1, .clipDepth = 9}, Instance{.depth = 2}}};
    Load(sprite_, written);
    // These values differ from the ones used in normal drawing, for example colour write 3 instead
    // of 15 and depth write 0 instead of 1. A draw that put back defaults rather than the saved
    // states would be noticed.
    RenderStateBlock_SetSamplerState(0, 2, 0);
    RenderStateBlock_SetSamplerState(0, 3, 0);
    RenderStateBlock_SetRenderState(kRsStencilRef, 7);
    RenderStateBlock_SetRenderState(kRsColorWriteEnable, 3);
    RenderStateBlock_SetRenderState(kRsZWriteEnable, 0);
    // A copy by value, taken before the draw; a reference would change along with the block and
    // compare equal to itself.
    const RenderStateBlock before = g_RenderState.block;
    sprite_.DrawVector(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    const auto draws = Draws();
    // The mask, the gradient inside it, and the mask again to undo it. No instance deeper than 9
    // follows, so the undo has to come from the end of the frame.
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[1]->state->sampler[0][uint32_t(gfx::SamplerState::AddressU)], gfx::TexAddress::Clamp);
    EXPECT_EQ(draws[2]->state->render[uint32_t(gfx::RenderState::StencilPass)], gfx::StencilOp::Decr);
    // The wanted states in the block are compared, not what the device last received, because a
    // restored state may still be waiting to be sent.
    for (uint32_t i = 0; i < kRenderStateCount; ++i)
        EXPECT_EQ(g_RenderState.block.wantedRender[i], before.wantedRender[i]) << i;
    for (uint32_t s = 2; s < 4; ++s)
        EXPECT_EQ(g_RenderState.block.wantedSampler[0][s], before.wantedSampler[0][s]) << s;
}

TEST_F(VectorSpriteDrawTest, MeshesNamingMissingStylesOrInstancesOfMissingItemsDrawNothing)
{
    Sprite written;
    Shape shape = SolidRectangle(1, {255, 0, 0, 255}, 0, 0, 200, 200);
    shape.meshes[0].fillStyle = 3;
    shape.meshes[0].lineStyle = 0; // no line colours
    written.items = {shape, Shape{.fills = {Fill{.type = 3, .bitmapId = 4}},
                                  .meshes = {Mesh{.fill = Rectangle(0, 0, 20, 20)}}}};
    // Two items exist, at 0 and 1, so item 9 points past the end of the list and must be skipped
    // without a read.
    written.frames = {{Instance{.item = 0}, Instance{.item = 1}, Instance{.item = 9}, Instance{.flag = 0}}};
    Load(sprite_, written);
    sprite_.DrawVector(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_TRUE(Draws().empty());
}

// The size is shared by the fixture and the tests, which find a pixel at y * kWidth + x.
constexpr uint32_t kWidth = 32, kHeight = 24;

class VectorSpriteGLTest : public graphicstest::HeadlessGLTest<kWidth, kHeight>
{
  protected:
    // Runs one whole frame and returns its pixels. The sprite is local, so repeated calls in a
    // test don't affect each other. The checks are EXPECT because ASSERT can't be used in a
    // function that returns a value.
    std::vector<uint32_t> Frame(const Sprite& written)
    {
        CSprite sprite;
        const std::vector<uint8_t> bytes = Write(written);
        EXPECT_TRUE(sprite.LoadVectorCopy(bytes.data(), bytes.size(), 0, 0));
        EXPECT_TRUE(Start_Frame());
        // The white background makes an untouched pixel recognisable as 0xFFFFFF.
        CallBuiltIn(F_DrawClear, {0xFFFFFF});
        sprite.DrawVector(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
        EXPECT_TRUE(End_Frame(false));
        return BackBuffer();
    }
};

// A circle of radius r pixels around (cx, cy) as a fan of triangles, in twentieths.
Shape Circle(float cx, float cy, float r)
{
    // An empty rectangle supplies the styles and a mesh to start from; its fill geometry is then
    // replaced by the fan.
    Shape shape = SolidRectangle(2, {0, 0, 0, 255}, 0, 0, 0, 0);
    Part& part = shape.meshes[0].fill;
    part = {};
    // Vertex 0 is the centre, and each triangle of the fan starts from it.
    part.vertices = {cx * 20, cy * 20};
    constexpr int kSides = 48;
    for (int i = 0; i < kSides; ++i)
    {
        const double a = 2 * 3.14159265358979 * i / kSides;
        part.vertices.push_back(float((cx + r * std::cos(a)) * 20));
        part.vertices.push_back(float((cy + r * std::sin(a)) * 20));
        // The remainder closes the circle: for i = 47 the triangle is 0, 48, 1. Without it the
        // last one would name vertex 49, which doesn't exist.
        part.triangles.insert(part.triangles.end(), {0, uint32_t(1 + i), uint32_t(1 + (i + 1) % kSides)});
    }
    return shape;
}

TEST_F(VectorSpriteGLTest, ARedSquareClippedByACircleLeavesEveryPixelOutsideItUntouched)
{
    Sprite written;
    written.items = {SolidRectangle(1, {255, 0, 0, 255}, 0, 0, 640, 480), Circle(16, 12, 8)};
    // The circle is item 1 but lies at depth 1, below the square at depth 2, so it is in the
    // stencil before the square is drawn. At 640 by 480 twentieths the square covers the whole 32
    // by 24 frame.
    written.frames = {{Instance{.item = 1, .depth = 1, .clipDepth = 3}, Instance{.item = 0, .depth = 2}}};
    const std::vector<uint32_t> pixels = Frame(written);
    // Full red comes out a shade under full through the colour transform.
    auto isRed = [](uint32_t rgb) { return (rgb >> 16) >= 0xF0 && (rgb & 0xFFFF) <= 0x0808; };
    size_t red = 0;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
        {
            const uint32_t rgb = pixels[size_t{y} * kWidth + x] & 0xFFFFFFu;
            // Distance is measured from the pixel centre, hence the half. Pixels between 7.0 and
            // 8.5 are not judged, because the polygon's edge runs through them and coverage there
            // is up to the rasteriser.
            const double d = std::hypot(x + 0.5 - 16, y + 0.5 - 12);
            if (d > 8.5)
            {
                EXPECT_EQ(rgb, 0xFFFFFFu) << x << ", " << y;
            }
            if (d < 7.0)
            {
                EXPECT_TRUE(isRed(rgb)) << x << ", " << y << ": " << std::hex << rgb;
            }
            red += isRed(rgb);
        }
    // Keeps the test from passing with too little drawn. A circle of radius 8 covers about 201
    // pixels.
    EXPECT_GT(red, 150u);
}

TEST_F(VectorSpriteGLTest, AGradientFilledRectangleShowsItsStopColoursAtItsEnds)
{
    Sprite written;
    Shape shape = SolidRectangle(1, {}, 0, 0, 640, 200);
    // Shape x 0..640 onto gradient space -16384..16384.
    shape.fills = {Fill{.type = 2,
                        .matrix = {32768.0f / 640, 0, -16384, 0, 1, 0, 0, 0, 1},
                        .stops = {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 255}}}}};
    written.items = {shape};
    written.frames = {{Instance{}}};
    const std::vector<uint32_t> pixels = Frame(written);
    // Row 5 lies in the middle of the 10 pixel rows of the shape. The first pixel's centre is at
    // 0.5 / 32 of the way, about 4 steps of 255, so the end colours are nearly but not exactly
    // reached; the limits below allow for that.
    const uint32_t left = pixels[5 * kWidth + 0] & 0xFFFFFFu, right = pixels[5 * kWidth + 31] & 0xFFFFFFu;
    EXPECT_GE(left >> 16, 0xF0u) << std::hex << left;
    EXPECT_LE(left & 0xFF, 0x10u) << std::hex << left;
    EXPECT_GE(right & 0xFF, 0xF0u) << std::hex << right;
    EXPECT_LE(right >> 16, 0x10u) << std::hex << right;
    EXPECT_EQ(pixels[12 * kWidth + 5] & 0xFFFFFFu, 0xFFFFFFu); // below the rectangle
}

TEST_F(VectorSpriteGLTest, WithAntiAliasingOnTheEdgePixelsArePartlyCovered)
{
    Sprite written;
    // The edges fall on whole pixels, so without the fringe a pixel is either fully black or fully
    // white.
    written.items = {SolidRectangle(1, {0, 0, 0, 255}, 4 * 20, 4 * 20, 20 * 20, 16 * 20)};
    written.frames = {{Instance{}}};
    auto partial = [](const std::vector<uint32_t>& pixels)
    {
        size_t count = 0;
        for (uint32_t p : pixels)
        {
            const uint32_t red = (p >> 16) & 0xFF;
            // With black on white, a middle value can come only from partial coverage. One channel
            // is enough because the colours are grey.
            count += red > 0x10 && red < 0xF0;
        }
        return count;
    };
    // The unsmoothed frame is taken before the switch is turned on, since the flag is global and
    // applies to later draws.
    EXPECT_EQ(partial(Frame(written)), 0u);
    GR_VectorAntialias = true;
    EXPECT_GT(partial(Frame(written)), 20u);
}

} // namespace
