// The 2-D shapes on the recording device, called as scripts call them: where
// the pixel offset moves lines and far edges, the vertex counts of circles at
// each precision, degenerate lines and arrows, health bars, and which shapes
// in a row share one draw.

#include "graphics/Primitives2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "assets/TextureFunctions.h"
#include "graphics/D3DFunctions.h"
#include "graphics/DrawFunctions.h"
#include "graphics/DrawState.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Lights.h"
#include "graphics/RenderStateBlock.h"
#include "graphics/Vertex.h"
#include "graphics/VertexBatch.h"
#include "support/BuiltInCall.h"
#include "tests/graphics/GraphicsTestSupport.h"

namespace
{

using graphicstest::VerticesOf;

// Looking at the draws flushes the batch but leaves the log as it is, so a test that looks twice
// clears the log in between. The calls are pointers into the device's log and have to be read
// before that.
class Primitives2DTest : public graphicstest::RecordingDeviceTest
{
  protected:
    // The draws since the last look, flushed.
    std::vector<const gfx::RecordedCall*> Draws()
    {
        GraphicsFlush();
        return device_->CallsStartingWith("DrawPrimitive");
    }
    std::vector<std::string> DrawTexts()
    {
        std::vector<std::string> texts;
        for (const gfx::RecordedCall* draw : Draws())
            texts.push_back(draw->text);
        return texts;
    }
};

// The bounds of some vertices; equal within a ten-thousandth of a pixel, far
// below the 0.01 by which whole far edges are raised.
struct Span
{
    float minX, maxX, minY, maxY;
    bool operator==(const Span& o) const
    {
        auto near = [](float a, float b) { return std::abs(a - b) <= 1e-4f; };
        return near(minX, o.minX) && near(maxX, o.maxX) && near(minY, o.minY) && near(maxY, o.maxY);
    }
};

// GoogleTest finds this by its name and argument type and uses it to show both spans when a
// comparison fails.
void PrintTo(const Span& s, std::ostream* os)
{
    *os << "x " << s.minX << ".." << s.maxX << ", y " << s.minY << ".." << s.maxY;
}

template <class V> Span SpanOf(const std::vector<V>& vertices)
{
    // Starts from the first vertex rather than from zero, which would widen spans that don't reach
    // the origin. With no vertices, at() throws and the test fails.
    Span s{vertices.at(0).x, vertices.at(0).x, vertices.at(0).y, vertices.at(0).y};
    for (const V& v : vertices)
        s = {std::min(s.minX, v.x), std::max(s.maxX, v.x), std::min(s.minY, v.y), std::max(s.maxY, v.y)};
    return s;
}

TEST_F(Primitives2DTest, AFilledRectangleReachesOnePastItsFarEdgesAndAnOutlineLightsItsCorners)
{
    CallBuiltIn(F_DrawRectangle, {0, 0, 10, 10, 0});
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->text, "DrawPrimitive(TriangleList, 0, 2)");
    // The far edges are 10 + 1 = 11 while the near ones stay at 0: a fill grows by a pixel but
    // doesn't move.
    EXPECT_EQ(SpanOf(VerticesOf<VertexPCT>(*draws[0])), (Span{0, 11, 0, 11}));

    device_->ClearLog();
    CallBuiltIn(F_DrawRectangle, {10, 10, 0, 0, 1}); // corners in any order
    draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    // An outline moves as a whole, from 0..10 to 1..11. Its four sides take a strip of five
    // vertices, and the four corners follow as points in a draw of their own.
    EXPECT_EQ(draws[0]->text, "DrawPrimitive(LineStrip, 0, 4)");
    EXPECT_EQ(draws[1]->text, "DrawPrimitive(PointList, 0, 4)");
    for (const auto* draw : draws)
    {
        for (const VertexPCT& v : VerticesOf<VertexPCT>(*draw))
        {
            EXPECT_TRUE(v.x == 1 || v.x == 11) << v.x;
            EXPECT_TRUE(v.y == 1 || v.y == 11) << v.y;
        }
    }
    const auto corners = VerticesOf<VertexPCT>(*draws[1]);
    EXPECT_EQ(SpanOf(corners), (Span{1, 11, 1, 11}));
}

TEST_F(Primitives2DTest, ColouredRectanglesRaiseAWholeFarEdgeAndKeepTheirCornerColours)
{
    CallBuiltIn(F_DrawSetAlpha, {0.5});
    CallBuiltIn(F_DrawRectangleColour, {0, 0, 10, 20.5, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0});
    auto vertices = VerticesOf<VertexPCT>(*Draws().at(0));
    ASSERT_EQ(vertices.size(), 6u);
    // Both far edges get the offset of 1, but only a whole result is raised by 0.01: 10 becomes
    // 11.01, while 20.5 becomes 21.5.
    EXPECT_EQ(SpanOf(vertices), (Span{0, 11.01f, 0, 21.5f}));
    // Top-left red, top-right green, bottom-right blue, bottom-left white, all with the draw alpha.
    auto colourAt = [&](float x, float y)
    {
        for (const VertexPCT& v : vertices)
            if (v.x == x && v.y == y) return v.colour;
        // No vertex at that place. Zero can't pass for one of the expected colours, which all have
        // an alpha of 7F.
        return 0u;
    };
    EXPECT_EQ(colourAt(0, 0), 0x7FFF0000u);
    EXPECT_EQ(colourAt(11.01f, 0), 0x7F00FF00u);
    EXPECT_EQ(colourAt(11.01f, 21.5f), 0x7F0000FFu);
    EXPECT_EQ(colourAt(0, 21.5f), 0x7FFFFFFFu);

    // x1 beyond the offset right edge: the offset edge becomes the left one.
    device_->ClearLog();
    // The right edge is offset before the edges are put in order: 10 + 1 = 11 is less than 20, so
    // 11 becomes the left edge and 20, now the far one, is raised to 20.01. Unlike the plain
    // outline, this one has no points at its corners.
    CallBuiltIn(F_DrawRectangleColour, {20, 0, 10, 10, 0, 0, 0, 0, 1});
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->text, "DrawPrimitive(LineStrip, 0, 4)");
    EXPECT_EQ(SpanOf(VerticesOf<VertexPCT>(*draws[0])), (Span{11, 20.01f, 0, 11.01f}));
}

TEST_F(Primitives2DTest, CirclePrecisionIsClampedToMultiplesOfFourAndSetsTheStepCount)
{
    struct Case
    {
        // The number asked for is cut down to a multiple of four and held within 4 to 64: 30 gives
        // 28, 100 gives 64, and 3 and -5 give 4.
        int asked;
        int steps;
    } cases[] = {{3, 4}, {30, 28}, {100, 64}, {24, 24}, {-5, 4}};
    for (const Case& c : cases)
    {
        CallBuiltIn(F_DrawSetCirclePrecision, {c.asked});
        EXPECT_EQ(GR_CirclePrecision, c.steps) << c.asked;
        device_->ClearLog();
        CallBuiltIn(F_DrawCircle, {50, 50, 10, 0});
        CallBuiltIn(F_DrawCircle, {50, 50, 10, 1});
        // A filled circle has one triangle for each step and an outline one line for each, so both
        // counts equal the precision.
        const std::vector<std::string> expected = {
            "DrawPrimitive(TriangleList, 0, " + std::to_string(c.steps) + ")",
            "DrawPrimitive(LineStrip, 0, " + std::to_string(c.steps) + ")"};
        EXPECT_EQ(DrawTexts(), expected) << c.asked;
    }
}

TEST_F(Primitives2DTest, AnOutlinedCircleStartsRightOfItsCentreAndClosesOnItsFirstPoint)
{
    CallBuiltIn(F_DrawCircle, {50, 40, 10, 1});
    const auto rim = VerticesOf<VertexPC>(*Draws().at(0));
    // The default precision of 24 gives 24 steps and one more vertex to close the ring. With the
    // pixel offset the centre is (51, 41), so the first point is at 51 + 10 = 61.
    ASSERT_EQ(rim.size(), 25u);
    EXPECT_FLOAT_EQ(rim.front().x, 61);
    EXPECT_FLOAT_EQ(rim.front().y, 41);
    // Compared exactly: a last point that missed the first by a rounding error would leave the
    // ring open.
    EXPECT_EQ(rim.back().x, rim.front().x);
    EXPECT_EQ(rim.back().y, rim.front().y);
    // A quarter of the way round is the lowest point on screen.
    EXPECT_FLOAT_EQ(rim[6].x, 51);
    EXPECT_FLOAT_EQ(rim[6].y, 51);
}

TEST_F(Primitives2DTest, FilledEllipsesFanOutFromTheCentreColourToTheRimColour)
{
    CallBuiltIn(F_DrawSetCirclePrecision, {4});
    CallBuiltIn(F_DrawSetAlpha, {0.5});
    CallBuiltIn(F_DrawEllipseColour, {0, 0, 20, 10, 0x0000FF, 0x00FF00, 0});
    CallBuiltIn(F_DrawCircleColour, {50, 50, 5, 0x0000FF, 0x00FF00, 0});
    const auto v = VerticesOf<VertexPC>(*Draws().at(0));
    // Four steps of three vertices for each shape; the ellipse and the circle share one draw, with
    // the circle from vertex 12 on.
    ASSERT_EQ(v.size(), 24u);
    // Each step is the centre and two rim points in turn, from the rightmost point downwards.
    const float rim[5][2] = {{21, 6}, {11, 11}, {1, 6}, {11, 1}, {21, 6}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(v[3 * i].x, 11);
        EXPECT_EQ(v[3 * i].y, 6);
        EXPECT_EQ(v[3 * i].colour, 0x7FFF0000u);
        for (int k = 1; k <= 2; ++k)
        {
            // The rim comes from sines and cosines, so it is compared with a small tolerance,
            // unlike the centre.
            EXPECT_NEAR(v[3 * i + k].x, rim[i + k - 1][0], 1e-5f) << i;
            EXPECT_NEAR(v[3 * i + k].y, rim[i + k - 1][1], 1e-5f) << i;
            EXPECT_EQ(v[3 * i + k].colour, 0x7F00FF00u) << i;
        }
    }
    EXPECT_EQ(SpanOf(std::vector<VertexPC>(v.begin() + 12, v.end())), (Span{46, 56, 46, 56}));
    EXPECT_EQ(v[12].colour, 0x7FFF0000u);
}

TEST_F(Primitives2DTest, WideLinesAndArrowsWithEqualEndsDrawNothing)
{
    // A line between equal ends has no length and so no direction to widen it or to turn a head
    // along.
    CallBuiltIn(F_DrawLineWidth, {5, 5, 5, 5, 3});
    CallBuiltIn(F_DrawLineWidthColour, {5, 5, 5, 5, 3, 255, 255});
    CallBuiltIn(F_DrawArrow, {5, 5, 5, 5, 10});
    EXPECT_TRUE(Draws().empty());

    CallBuiltIn(F_DrawLineWidthColour, {0, 0, 10, 0, 4, 0x0000FF, 0xFF0000});
    const auto quad = VerticesOf<VertexPC>(*Draws().at(0));
    ASSERT_EQ(quad.size(), 6u);
    // Offset by one, the line runs from (1, 1) to (11, 1). Half the width of 4 on either side
    // gives y from 1 - 2 = -1 to 1 + 2 = 3.
    EXPECT_EQ(SpanOf(quad), (Span{1, 11, -1, 3}));
    // The start at x = 1 has the first script colour, red, at both its corners, and the end has
    // the second, blue.
    for (const VertexPC& v : quad)
        EXPECT_EQ(v.colour, v.x == 1 ? 0xFFFF0000u : 0xFF0000FFu) << v.x;
}

TEST_F(Primitives2DTest, AnArrowIsAnOffsetLineAndAHeadEndingExactlyAtTheTip)
{
    CallBuiltIn(F_DrawArrow, {0, 0, 30, 0, 9});
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0]->text, "DrawPrimitive(LineList, 0, 1)");
    // The shaft has the pixel offset of lines and runs from 1 to 31 at y = 1.
    EXPECT_EQ(SpanOf(VerticesOf<VertexPC>(*draws[0])), (Span{1, 31, 1, 1}));
    const auto head = VerticesOf<VertexPCT>(*draws[1]);
    ASSERT_EQ(head.size(), 3u);
    // The head has no offset. It starts 9 pixels back from the tip at 30, at x = 21, and spreads 3
    // pixels to either side; the tip is its second vertex.
    EXPECT_EQ(SpanOf(head), (Span{21, 30, -3, 3}));
    EXPECT_EQ(head[1].x, 30);
    EXPECT_EQ(head[1].y, 0);
}

TEST_F(Primitives2DTest, HealthBarsFillFromTheirSideInAMergedColour)
{
    // The directions 0 to 3 fill from the left, the right, the top and the bottom. An amount of 25
    // from the right starts at 100 - 25 = 75, and 50 from the top ends at 5 + 1 = 6, raised to
    // 6.01.
    struct Case
    {
        double amount;
        int direction;
        Span bar; // of the second rectangle, after the back
        // The colour runs from min to mid and on to max, where mid is half red and half green,
        // 808000. At 25 red is (255 + 128) / 2 = 191.5, rounded to C0, and green is 128 / 2 = 40
        // in hex.
        uint32_t argb;
    } cases[] = {
        {50, 0, {0, 51.01f, 0, 11.01f}, 0xFF808000u},   // the mid colour
        {150, 0, {0, 101.01f, 0, 11.01f}, 0xFF00FF00u}, // clamped to 100: the max colour
        {25, 1, {75, 101.01f, 0, 11.01f}, 0xFFC04000u}, // half way from min to mid
        {50, 2, {0, 101.01f, 0, 6.01f}, 0xFF808000u},   {50, 3, {0, 101.01f, 5, 11.01f}, 0xFF808000u},
    };
    for (const Case& c : cases)
    {
        device_->ClearLog();
        CallBuiltIn(F_DrawHealthbar,
                    {0, 0, 100, 10, c.amount, 0x111111, 0x0000FF, 0x00FF00, c.direction, 1, 0});
        auto draws = Draws();
        ASSERT_EQ(draws.size(), 1u) << c.amount; // back and bar share a draw
        const auto vertices = VerticesOf<VertexPCT>(*draws[0]);
        // Six vertices for the back, then six for the bar, so the bar lies over the back.
        ASSERT_EQ(vertices.size(), 12u);
        EXPECT_EQ(vertices[0].colour, 0xFF111111u);
        const std::vector<VertexPCT> bar(vertices.begin() + 6, vertices.end());
        EXPECT_EQ(SpanOf(bar), c.bar) << c.amount << " " << c.direction;
        EXPECT_EQ(bar[0].colour, c.argb) << c.amount;
    }

    // Nothing to fill: the back and its black border only.
    device_->ClearLog();
    // An amount of 0 leaves out the bar altogether; a bar of no width would still show as a strip,
    // because its far edge gets the pixel offset.
    CallBuiltIn(F_DrawHealthbar, {0, 0, 100, 10, 0, 0x111111, 0x0000FF, 0x00FF00, 0, 1, 1});
    const std::vector<std::string> backOnly = {"DrawPrimitive(TriangleList, 0, 2)",
                                               "DrawPrimitive(LineStrip, 0, 4)"};
    EXPECT_EQ(DrawTexts(), backOnly);
    // Without the back no border is drawn around it.
    device_->ClearLog();
    CallBuiltIn(F_DrawHealthbar, {0, 0, 100, 10, 0, 0x111111, 0x0000FF, 0x00FF00, 0, 0, 1});
    EXPECT_TRUE(Draws().empty());
}

TEST_F(Primitives2DTest, FilledRectanglesAndLinesInARowShareOneDrawEach)
{
    for (int i = 0; i < 3; ++i)
    {
        // Plain and coloured rectangles take turns here, and so do the two kinds of line below, to
        // show that either form continues the other's batch.
        CallBuiltIn(F_DrawRectangle, {i, i, i + 5, i + 5, 0});
        CallBuiltIn(F_DrawRectangleColour, {i, i, i + 5, i + 5, 255, 255, 255, 255, 0});
    }
    for (int i = 0; i < 3; ++i)
    {
        CallBuiltIn(F_DrawLine, {i, 0, i, 10});
        CallBuiltIn(F_DrawLineColour, {i, 0, i, 10, 255, 255});
    }
    // Six rectangles of two triangles make 12, and six lines make 6. Only the change from
    // triangles to lines ends a batch.
    const std::vector<std::string> expected = {"DrawPrimitive(TriangleList, 0, 12)",
                                               "DrawPrimitive(LineList, 0, 6)"};
    EXPECT_EQ(DrawTexts(), expected);
    EXPECT_EQ(g_VertexBatch.drawCalls, 2);
}

TEST_F(Primitives2DTest, LargeOpaqueFillsInTheNormalBlendModeAreDrawnUnblendedAlone)
{
    using Setup = void (*)();
    // Each case after the first three changes one thing, so a failure names the condition that was
    // missed. The limit is 64 pixels each way after the offset: 63 + 1 is enough and 62 + 1 is
    // not.
    const struct Case
    {
        const char* what;
        Setup setup;
        std::vector<HeldValue> rectangle; // draw_rectangle, or draw_rectangle_colour with nine
        bool unblended;
    } cases[] = {
        // Both far edges reach one past the corners given.
        {"an opaque rectangle", [] {}, {0, 0, 100, 80, 0}, true},
        {"opaque corners", [] {}, {0, 0, 100, 80, 0x0000FF, 0x00FF00, 0xFF0000, 0, 0}, true},
        {"the least size", [] {}, {0, 0, 63, 63, 0}, true},
        {"too narrow", [] {}, {0, 0, 62, 80, 0}, false},
        {"too short", [] {}, {0, 0, 100, 62, 0x0000FF, 0x00FF00, 0xFF0000, 0, 0}, false},
        {"an outline", [] {}, {0, 0, 100, 80, 1}, false},
        {"below full alpha", [] { CallBuiltIn(F_DrawSetAlpha, {0.999}); }, {0, 0, 100, 80, 0}, false},
        {"the add mode", [] { CallBuiltIn(F_DrawSetBlendMode, {1}); }, {0, 0, 100, 80, 0}, false},
        {"an alpha test", [] { CallBuiltIn(F_DrawSetAlphaTest, {1}); }, {0, 0, 100, 80, 0}, false},
        {"lighting", [] { CallBuiltIn(F_D3DSetLighting, {1}); }, {0, 0, 100, 80, 0}, false},
        {"blending already off", [] { CallBuiltIn(F_DrawEnableAlphaBlend, {0}); }, {0, 0, 100, 80, 0}, false},
    };
    // The fill goes out by itself between switching blending off and on again, so what is drawn
    // next is blended as before.
    const std::vector<std::string> unblended = {"SetRenderState(AlphaBlendEnable, 0)",
                                                "DrawPrimitive(TriangleList, 0, 2)",
                                                "SetRenderState(AlphaBlendEnable, 1)"};
    for (const Case& c : cases)
    {
        c.setup();
        CallBuiltIn(F_DrawRectangle, {0, 0, 5, 5, 0}); // a small fill before, in the open batch
        // This flush also sends the states that the setup changed. Otherwise the case with
        // blending already off would find its own SetRenderState in the log and fail.
        GraphicsFlush();
        device_->ClearLog();
        // Five arguments make a plain rectangle, and the nine with four corner colours a coloured
        // one.
        CallBuiltIn(c.rectangle.size() == 5 ? F_DrawRectangle : F_DrawRectangleColour, c.rectangle);
        GraphicsFlush();
        std::vector<std::string> seen;
        for (const std::string& text : device_->CallTexts())
            if (text.starts_with("SetRenderState(AlphaBlendEnable") || text.starts_with("DrawPrimitive("))
                seen.push_back(text);
        // For the other cases it is enough that the fill leaves the blend state alone; how it was
        // batched isn't checked.
        if (c.unblended)
            EXPECT_EQ(seen, unblended) << c.what;
        else
            EXPECT_TRUE(std::ranges::none_of(seen, [](const std::string& t)
                                             { return t.starts_with("SetRenderState"); }))
                << c.what;
        // Puts the draw state and the render states back to their defaults and sends them, so that
        // one case's setup doesn't carry over to the next.
        DrawState_ResetAll();
        RenderStateBlock_Init();
        RenderStateBlock_Apply();
    }
}

TEST_F(Primitives2DTest, FillsOfAlphaZeroAreLeftOutWhereTheBlendKeepsTheTarget)
{
    using Setup = void (*)();
    // With alpha 0, the normal and add modes add nothing and keep the whole target, and an alpha
    // test can at most drop the pixel. The max and subtract modes scale the target by the inverse
    // of the source colour, which alpha doesn't cancel, so those fills still count. With blending
    // off the colour is written whatever its alpha.
    const struct Case
    {
        const char* what;
        Setup setup;
        std::vector<HeldValue> rectangle; // draw_rectangle, or draw_rectangle_colour with nine
        bool drawn;
    } cases[] = {
        {"the normal mode", [] {}, {0, 0, 100, 80, 0}, false},
        {"corners of four colours", [] {}, {0, 0, 100, 80, 0x0000FF, 0x00FF00, 0xFF0000, 0, 0}, false},
        {"the add mode", [] { CallBuiltIn(F_DrawSetBlendMode, {1}); }, {0, 0, 100, 80, 0}, false},
        {"an alpha test", [] { CallBuiltIn(F_DrawSetAlphaTest, {1}); }, {0, 0, 100, 80, 0}, false},
        {"the subtract mode", [] { CallBuiltIn(F_DrawSetBlendMode, {3}); }, {0, 0, 100, 80, 0}, true},
        {"the max mode", [] { CallBuiltIn(F_DrawSetBlendMode, {2}); }, {0, 0, 100, 80, 0}, true},
        {"lighting", [] { CallBuiltIn(F_D3DSetLighting, {1}); }, {0, 0, 100, 80, 0}, true},
        {"blending off", [] { CallBuiltIn(F_DrawEnableAlphaBlend, {0}); }, {0, 0, 100, 80, 0}, true},
        {"texture blending off", [] { CallBuiltIn(F_TextureSetBlending, {0}); }, {0, 0, 100, 80, 0}, true},
        {"an outline", [] {}, {0, 0, 100, 80, 1}, true},
    };
    for (const Case& c : cases)
    {
        CallBuiltIn(F_TextureSetBlending, {1}); // as the runner sets it at start-up
        c.setup();
        // Set after the setup, so each case fills with alpha 0 under its own blend state.
        CallBuiltIn(F_DrawSetAlpha, {0});
        GraphicsFlush();
        device_->ClearLog();
        CallBuiltIn(c.rectangle.size() == 5 ? F_DrawRectangle : F_DrawRectangleColour, c.rectangle);
        GraphicsFlush();
        // Looks for any draw at all: a fill that was left out reserves nothing, so even the flush
        // above has nothing to send.
        EXPECT_EQ(!Draws().empty(), c.drawn) << c.what;
        DrawState_ResetAll();
        RenderStateBlock_Init();
        RenderStateBlock_Apply();
    }
}

TEST_F(Primitives2DTest, ShapesTakeTheDrawColourAndAlphaAndTheCurrentDepth)
{
    CallBuiltIn(F_DrawSetColour, {0x336699});
    CallBuiltIn(F_DrawSetAlpha, {0.25});
    GR_Depth = 7;
    CallBuiltIn(F_DrawPoint, {3, 4});
    CallBuiltIn(F_DrawPointColour, {3, 4, 0x0000FF});
    CallBuiltIn(F_DrawTriangle, {0, 0, 10, 0, 0, 10, 0});
    auto draws = Draws();
    // The two points share a draw whatever their colours; the triangle needs another.
    ASSERT_EQ(draws.size(), 2u);
    const auto points = VerticesOf<VertexPC>(*draws[0]);
    ASSERT_EQ(points.size(), 2u);
    // The script colour 0x336699 holds red in its low byte, so the device word is 996633. The
    // alpha 0.25 * 255 = 63.75 is cut down to 63, which is 3F.
    EXPECT_EQ(points[0].colour, 0x3F996633u);
    EXPECT_EQ(points[1].colour, 0x3FFF0000u);
    // Points get the pixel offset, so (3, 4) is drawn at (4, 5), and z is the depth set above.
    EXPECT_EQ(points[0].x, 4);
    EXPECT_EQ(points[0].y, 5);
    EXPECT_EQ(points[0].z, 7);
    // Triangles are not offset.
    EXPECT_EQ(SpanOf(VerticesOf<VertexPCT>(*draws[1])), (Span{0, 10, 0, 10}));
}

TEST_F(Primitives2DTest, AnOutlinedTriangleReturnsToItsFirstCorner)
{
    CallBuiltIn(F_DrawTriangleColour, {0, 0, 10, 0, 0, 10, 0x0000FF, 0x00FF00, 0xFF0000, 1});
    const auto strip = VerticesOf<VertexPCT>(*Draws().at(0));
    // Three sides as one strip need four vertices. The last repeats the first corner with its
    // colour too, so the closing side runs from blue back to red.
    ASSERT_EQ(strip.size(), 4u);
    EXPECT_EQ(strip[3].x, strip[0].x);
    EXPECT_EQ(strip[3].colour, 0xFFFF0000u);
    EXPECT_EQ(strip[2].colour, 0xFF0000FFu);
}

TEST_F(Primitives2DTest, RoundRectanglesFanFromTheCentreAndTheirOutlineRunsRoundTheRimOnly)
{
    CallBuiltIn(F_DrawRoundRect, {0, 0, 40, 20, 0});
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->text, "DrawPrimitive(TriangleFan, 0, 28)"); // 24 + 6 vertices
    auto fan = VerticesOf<VertexPCT>(*draws[0]);
    // The centre is halfway between the offset near edges and the raised far ones: (1 + 41.01) / 2
    // = 21.005 and (1 + 21.01) / 2 = 11.005.
    EXPECT_FLOAT_EQ(fan[0].x, 21.005f);
    EXPECT_FLOAT_EQ(fan[0].y, 11.005f);
    // Leaves out the centre, so these are the bounds of the rim alone. The last vertex repeats the
    // first rim point to close the fan.
    EXPECT_EQ(SpanOf(std::vector<VertexPCT>(fan.begin() + 1, fan.end())), (Span{1, 41.01f, 1, 21.01f}));
    EXPECT_EQ(fan[29].x, fan[1].x);

    device_->ClearLog();
    // The last argument asks for an outline, and a half already counts as true.
    CallBuiltIn(F_DrawRoundRectExt, {0, 0, 40, 20, 8, 8, 0.5});
    auto rim = VerticesOf<VertexPCT>(*Draws().at(0));
    ASSERT_EQ(rim.size(), 30u);
    // The first place, which holds the centre in a fan, repeats the first rim point here. The
    // count stays at 30, but no line runs out from the middle.
    EXPECT_EQ(rim[0].x, rim[1].x);
    EXPECT_EQ(rim[0].y, rim[1].y);
}

TEST_F(Primitives2DTest, AButtonIsTwoBevelsAndAFaceInOneDraw)
{
    CallBuiltIn(F_DrawButton, {0, 0, 20, 10, 1});
    CallBuiltIn(F_DrawButton, {0, 0, 20, 10, 0});
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    const auto v = VerticesOf<VertexPCT>(*draws[0]);
    // Each button has 12 vertices: three for the upper bevel, three for the lower one and six for
    // the face, which comes last and covers the middle of both.
    ASSERT_EQ(v.size(), 24u);
    EXPECT_EQ(v[0].colour, 0xFFFFFFFFu); // up: light above
    EXPECT_EQ(v[3].colour, 0xFF808080u);
    EXPECT_EQ(v[12].colour, 0xFF808080u); // down: dark above
    // The face of the raised button leaves two pixels free at the left and top, and ends one short
    // of the far corner (20, 10) that was given.
    EXPECT_EQ(SpanOf(std::vector<VertexPCT>(v.begin() + 6, v.begin() + 12)), (Span{2, 19, 2, 9}));
}

TEST_F(Primitives2DTest, ClearsFlushAndClearEveryBufferOfTheTarget)
{
    g_GraphicsDevice.sceneDepth = 1;
    CallBuiltIn(F_DrawRectangle, {0, 0, 5, 5, 0});
    CallBuiltIn(F_DrawClear, {0x0000FF});
    CallBuiltIn(F_DrawClearAlpha, {0x00FF00, 0.5});
    // There is no flush in the test itself, so the rectangle stands before the first clear because
    // the clear sent it. Drawn later, it would cover the cleared target.
    const std::vector<std::string> expected = {"DrawPrimitive(TriangleList, 0, 2)",
                                               "Clear(0, 0x7, FFFF0000, 1, 0)",
                                               "Clear(0, 0x7, 7F00FF00, 1, 0)"};
    std::vector<std::string> seen;
    for (const std::string& text : device_->CallTexts())
        if (text.starts_with("DrawPrimitive") || text.starts_with("Clear")) seen.push_back(text);
    EXPECT_EQ(seen, expected);
    g_GraphicsDevice.sceneDepth = 0;
}

TEST_F(Primitives2DTest, NothingIsReservedWithoutADevice)
{
    GR_D3DDevice_SetForTests(nullptr);
    CallBuiltIn(F_DrawRectangle, {0, 0, 10, 10, 0});
    CallBuiltIn(F_DrawCircle, {5, 5, 5, 1});
    CallBuiltIn(F_DrawLine, {0, 0, 10, 10});
    CallBuiltIn(F_DrawHealthbar, {0, 0, 100, 10, 50, 0, 255, 65280, 0, 1, 1});
    // A kind of -1 is a batch that was never opened, so each shape returned before it asked for
    // vertices.
    EXPECT_EQ(g_VertexBatch.kind, -1);
    // Gives the fixture its device back before the teardown runs.
    GR_D3DDevice_SetForTests(device_);
}

} // namespace
