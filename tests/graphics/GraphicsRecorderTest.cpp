// The graphics recorder: strips and fans flattened into one triangle list,
// how its lists grow and are trimmed, recolouring by the colour's low bit,
// and its draws from static vertex buffers on the recording device.

#include "graphics/GraphicsRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/Primitive3D.h"
#include "graphics/Transform.h"
#include "graphics/VertexBatch.h"
#include "tests/graphics/GraphicsTestSupport.h"

namespace
{

using graphicstest::VerticesOf;

// Makes n vertices whose x is their own index and whose other fields are zero, so a flattened list
// shows which source vertex went where.
std::vector<VertexPNCT> Numbered(int n)
{
    std::vector<VertexPNCT> p(size_t(n), VertexPNCT{});
    for (int i = 0; i < n; ++i)
        p[size_t(i)].x = float(i);
    return p;
}

// Reads the x values back as indices. It stops at the count and not at the capacity, because the
// entries beyond the count hold no recorded vertex.
std::vector<int> Xs(const GraphicsRecorder::List& list)
{
    std::vector<int> xs;
    for (int i = 0; i < list.count; ++i)
        xs.push_back(int(list.vertices[i].x));
    return xs;
}

// Adds one primitive to a fresh recorder per row and compares all three lists, so a primitive that
// lands in the wrong list fails as well.
TEST(GraphicsRecorderTest, PrimitivesAreFlattenedIntoTheirLists)
{
    // In the strip of five the second triangle is stored as 3, 2, 1 and not 1, 2, 3, which keeps
    // its winding equal to its neighbours'. A fan repeats vertex 0 for each triangle. The last two
    // rows have too few vertices for one primitive and must add nothing.
    struct Case
    {
        int32_t kind;
        int n;
        std::vector<int> triangles, lines, points;
    };
    const Case cases[] = {
        {kPrimitiveTriangleStrip, 5, {0, 1, 2, 3, 2, 1, 2, 3, 4}, {}, {}},
        {kPrimitiveTriangleFan, 4, {0, 1, 2, 0, 2, 3}, {}, {}},
        {kPrimitiveTriangleList, 3, {0, 1, 2}, {}, {}},
        {kPrimitiveLineStrip, 3, {}, {0, 1, 1, 2}, {}},
        {kPrimitiveLineList, 2, {}, {0, 1}, {}},
        {kPrimitivePointList, 2, {}, {}, {0, 1}},
        {kPrimitiveTriangleStrip, 2, {}, {}, {}},
        {kPrimitiveLineStrip, 1, {}, {}, {}},
    };
    for (const Case& c : cases)
    {
        GraphicsRecorder recorder;
        // The source vertices are a temporary that is gone after this statement, so the lists read
        // below must hold copies.
        recorder.AddPrimitive(c.kind, c.n, Numbered(c.n).data());
        EXPECT_EQ(Xs(recorder.triangles), c.triangles) << c.kind << " of " << c.n;
        EXPECT_EQ(Xs(recorder.lines), c.lines) << c.kind << " of " << c.n;
        EXPECT_EQ(Xs(recorder.points), c.points) << c.kind << " of " << c.n;
    }
}

// Follows the capacity through the first allocation, a growth and a trim, with the contents
// checked after the growth.
TEST(GraphicsRecorderTest, ListsGrowByDoublingAndAreTrimmedToTheirCount)
{
    GraphicsRecorder recorder;
    recorder.AddPrimitive(kPrimitivePointList, 10, Numbered(10).data());
    // The first primitive sets the capacity to exactly what it needs.
    EXPECT_EQ(recorder.points.capacity, 10);
    recorder.AddPrimitive(kPrimitivePointList, 1, Numbered(1).data());
    // Eleven vertices do not fit into 10, so the capacity doubles to 20 instead of growing by one.
    EXPECT_EQ(recorder.points.capacity, 20);
    // The last value is 0 because the second batch starts its own numbering. The ten before it
    // show that growing kept the old contents.
    EXPECT_EQ(Xs(recorder.points), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
    // After the trim the capacity equals the count, so the next vertex added would have to grow
    // the list again.
    GraphicsRecorder_Trim(recorder.points);
    EXPECT_EQ(recorder.points.capacity, 11);
    EXPECT_EQ(recorder.points.count, 11);
}

// A clear low bit marks a colour that came from the draw colour, and a set one marks a colour of
// the vertex's own. Recolour relies on that bit alone to tell them apart.
TEST(GraphicsRecorderTest, RecolouringTouchesOnlyTheRecordedDrawColour)
{
    GraphicsRecorder recorder;
    std::vector<VertexPNCT> p = Numbered(3);
    p[0].colour = 0xFFFFFFFE; // took the draw colour
    p[1].colour = 0xFFFFFFFF; // an own white
    p[2].colour = 0xFFFFFFFE;
    // The recorder's own colour follows the same rule: its clear low bit says that the recording
    // used the draw colour at all.
    recorder.colour = 0xFFFFFFFE;
    recorder.AddPrimitive(kPrimitiveTriangleList, 3, p.data());
    recorder.Recolour(0xFF0000FF);
    // The new colour 0xFF0000FF is stored as 0xFF0000FE. Keeping the low bit clear is what allows
    // the same vertices to be recoloured again later.
    EXPECT_EQ(recorder.triangles.vertices[0].colour, 0xFF0000FEu);
    EXPECT_EQ(recorder.triangles.vertices[1].colour, 0xFFFFFFFFu);
    EXPECT_EQ(recorder.triangles.vertices[2].colour, 0xFF0000FEu);
    EXPECT_EQ(recorder.colour, 0xFF0000FEu);

    // A recording that took no draw colour is never recoloured.
    recorder.colour = 0xFFFFFFFF;
    recorder.Recolour(0xFF00FF00);
    // This vertex still has its low bit clear and would qualify on its own. It stays as it was
    // because the recorder's colour is checked first.
    EXPECT_EQ(recorder.triangles.vertices[0].colour, 0xFF0000FEu);
}

// Adds a recording device to each test, with the render states already sent and the log empty, so
// the log holds only what the recorder does.
class GraphicsRecorderDrawTest : public graphicstest::RecordingDeviceTest
{
};

// Checks the draw calls, the buffers behind them and the world transform during and after the
// draw.
TEST_F(GraphicsRecorderDrawTest, DrawsEachListOnceFromAStaticBufferMovedByThePosition)
{
    GraphicsRecorder recorder;
    recorder.AddPrimitive(kPrimitiveTriangleFan, 4, Numbered(4).data());
    recorder.AddPrimitive(kPrimitiveLineStrip, 3, Numbered(3).data());
    recorder.Draw(10.0f, 20.0f, 30.0f);
    const std::vector<std::string> draws = graphicstest::Lines(*device_, "DrawPrimitive");
    // The fan of four vertices becomes two triangles and the line strip of three becomes two
    // lines, so both draws count two primitives. The empty point list makes no draw.
    EXPECT_EQ(draws, (std::vector<std::string>{"DrawPrimitive(TriangleList, 0, 2)",
                                               "DrawPrimitive(LineList, 0, 2)"}));
    // One buffer for each list that holds vertices.
    EXPECT_EQ(device_->CallsStartingWith("CreateVertexBuffer").size(), 2u);
    const std::vector<const gfx::RecordedCall*> calls = device_->CallsStartingWith("DrawPrimitive");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0]->fvf, 0x152u);
    ASSERT_TRUE(calls[0]->state != nullptr);
    // The position arrives as the translation in the world matrix, in elements 12 to 14, and the
    // vertices in the buffer stay as recorded. That is why one buffer can serve draws at different
    // positions.
    EXPECT_FLOAT_EQ(calls[0]->state->world[12], 10.0f);
    EXPECT_FLOAT_EQ(calls[0]->state->world[14], 30.0f);
    // The world transform is back after the draw.
    Matrix44 world;
    GR_D3D_GetTransform(kTransformWorld, world);
    EXPECT_FLOAT_EQ(world.m[12], 0.0f);

    // The buffers are kept for the next draw.
    device_->ClearLog();
    recorder.Draw(0.0f, 0.0f, 0.0f);
    // A second draw at another position reuses both buffers, so no creation may be logged.
    EXPECT_TRUE(device_->CallsStartingWith("CreateVertexBuffer").empty());
    EXPECT_EQ(device_->CallsStartingWith("DrawPrimitive").size(), 2u);
}

// Trimming also happens without a direct call to GraphicsRecorder_Trim, as part of making the
// buffer.
TEST_F(GraphicsRecorderDrawTest, TheFirstDrawTrimsAListToItsCount)
{
    GraphicsRecorder recorder;
    recorder.AddPrimitive(kPrimitivePointList, 10, Numbered(10).data());
    recorder.AddPrimitive(kPrimitivePointList, 1, Numbered(1).data());
    // Makes sure there is spare room to trim; without it the check after the draw would prove
    // nothing.
    ASSERT_EQ(recorder.points.capacity, 20);
    recorder.Draw(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(recorder.points.capacity, 11);
    EXPECT_EQ(graphicstest::Lines(*device_, "DrawPrimitive"),
              (std::vector<std::string>{"DrawPrimitive(PointList, 0, 11)"}));
}

} // namespace
