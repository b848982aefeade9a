// The 3-D primitive builder on the recording device: how primitives that
// outgrow the buffer are split (lists at whole primitives, strips and fans
// kept continuous), the colour words of the vertex forms, page-entry
// texture coordinates, and kinds that draw nothing.

#include "graphics/Primitive3D.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/DrawState.h"
#include "graphics/Primitive3D.h"
#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"
#include "graphics/TextureValue.h"
#include "graphics/VertexBatch.h"
#include "support/BuiltInCall.h"
#include "tests/graphics/GraphicsTestSupport.h"

namespace
{

using graphicstest::VerticesOf;

// The builder's state is the global g_Primitive3D, which outlives a test, so it is reset on both
// sides of each one. A primitive that a test leaves open then can't run on into the next.
class Primitive3DTest : public graphicstest::RecordingDeviceTest
{
  protected:
    void SetUp() override
    {
        RecordingDeviceTest::SetUp();
        Primitive3D_Reset();
    }
    void TearDown() override
    {
        Primitive3D_Reset();
        RecordingDeviceTest::TearDown();
    }

    // The x of every vertex of every draw since the last look, draw by draw.
    std::vector<std::vector<int>> DrawnXs()
    {
        // Finished primitives wait in a batch; without this flush the last of them would be
        // missing from the log.
        GraphicsFlush();
        std::vector<std::vector<int>> draws;
        for (const gfx::RecordedCall* draw : device_->CallsStartingWith("DrawPrimitive"))
        {
            std::vector<int> xs;
            for (const VertexPNCT& v : VerticesOf<VertexPNCT>(*draw))
                xs.push_back(int(v.x));
            draws.push_back(xs);
        }
        // The xs are copied out by now. Clearing the log makes the next look see later draws
        // alone.
        device_->ClearLog();
        return draws;
    }
};

std::vector<int> Range(int from, int to)
{
    std::vector<int> xs;
    for (int x = from; x <= to; ++x)
        xs.push_back(x);
    return xs;
}

// Gives each vertex its own index as x, so the xs of a draw tell which vertices went into it and
// which were repeated. The -1 means no texture.
void Primitive(int32_t kind, int vertices)
{
    GR_3D_PrimitiveBegin(kind, -1);
    for (int i = 0; i < vertices; ++i)
        GR_3D_Vertex(float(i), 0.0f, 0.0f);
    GR_3D_PrimitiveEnd();
}

TEST_F(Primitive3DTest, ALongStripRestartsWithItsLastTwoVertices)
{
    // One vertex more than a draw takes. Repeating 998 and 999 keeps the triangle 998, 999, 1000
    // at the seam, and as 1000 is even the winding needs no extra vertex.
    Primitive(kPrimitiveTriangleStrip, 1001);
    const std::vector<std::vector<int>> draws = DrawnXs();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0], Range(0, 999));
    EXPECT_EQ(draws[1], (std::vector<int>{998, 999, 1000}));
}

TEST_F(Primitive3DTest, ALongFanRestartsWithItsCentreAndLastVertex)
{
    // Every triangle of a fan uses vertex 0, so the second draw starts with it and then repeats
    // 999 to join on: 1 + 501 = 502 vertices.
    Primitive(kPrimitiveTriangleFan, 1500);
    const std::vector<std::vector<int>> draws = DrawnXs();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0], Range(0, 999));
    std::vector<int> restart = {0};
    for (int x : Range(999, 1499))
        restart.push_back(x);
    EXPECT_EQ(draws[1], restart);
}

TEST_F(Primitive3DTest, AStripSplitAtAnOddCountRepeatsAVertexToKeepItsWinding)
{
    GR_3D_PrimitiveBegin(kPrimitiveTriangleStrip, -1);
    for (int i = 0; i < 5; ++i)
        GR_3D_Vertex(float(i), 0.0f, 0.0f);
    // Split by hand, as a full buffer would split at an even count. The next triangle would be the
    // strip's fourth, which winds the other way; doubling the 3 puts an empty triangle first, so a
    // vertex after 3, 4 again forms an even-numbered one.
    GR_3D_SplitPrimitive();
    GR_3D_PrimitiveEnd();
    const std::vector<std::vector<int>> draws = DrawnXs();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1], (std::vector<int>{3, 3, 4}));
}

// The 1000th vertex of a triangle list makes a primitive of its own that
// draws nothing; the triangles that continue the batch stay whole.
TEST_F(Primitive3DTest, ATriangleListSplitsAtWholeTrianglesAndAStrayVertexShiftsNothing)
{
    // 333 whole triangles take the vertices 0 to 998 and leave 999 over.
    Primitive(kPrimitiveTriangleList, 1000);
    GR_3D_PrimitiveBegin(kPrimitiveTriangleList, -1);
    for (int x : {2000, 2001, 2002})
        GR_3D_Vertex(float(x), 0.0f, 0.0f);
    GR_3D_PrimitiveEnd();
    const std::vector<std::vector<int>> draws = DrawnXs();
    ASSERT_EQ(draws.size(), 1u);
    // Vertex 999 is missing and 2000 follows 998 directly; had the stray stayed in the batch, each
    // later triangle would be off by one vertex.
    std::vector<int> expected = Range(0, 998);
    for (int x : {2000, 2001, 2002})
        expected.push_back(x);
    EXPECT_EQ(draws[0], expected);
}

TEST_F(Primitive3DTest, KindsOutsideOneToSixDrawNothing)
{
    for (int32_t kind : {0, 7, -1})
    {
        // Looking after each kind clears the log, so a failure names the kind that caused it.
        Primitive(kind, 5);
        EXPECT_TRUE(DrawnXs().empty()) << kind;
    }
}

TEST_F(Primitive3DTest, DrawColourVerticesClearTheLowBitAndOwnColoursSetRedsLowBit)
{
    GR_SetColour(0xFFFFFF);
    GR_SetAlpha(1.0f);
    GR_3D_PrimitiveBegin(kPrimitivePointList, -1);
    CallBuiltIn(F_D3DVertex, {1, 2, 3});
    CallBuiltIn(F_D3DVertexColour, {1, 2, 3, 0, 1});
    CallBuiltIn(F_D3DVertexNormalTextureColour, {1, 2, 3, 0, 0, 1, 0.5, 0.5, 0xFF0000, 0.5});
    GR_3D_PrimitiveEnd();
    GraphicsFlush();
    const std::vector<const gfx::RecordedCall*> draws = device_->CallsStartingWith("DrawPrimitive");
    ASSERT_EQ(draws.size(), 1u);
    const std::vector<VertexPNCT> v = VerticesOf<VertexPNCT>(*draws[0]);
    ASSERT_EQ(v.size(), 3u);
    // The words are alpha, red, green, blue. White drawn with the draw colour loses its lowest bit
    // (FF to FE in blue); a vertex with its own colour gets red's lowest bit, so black becomes
    // 010000. The script colour 0xFF0000 is blue, hence 0100FF, and alpha 0.5 gives 7F.
    EXPECT_EQ(v[0].colour, 0xFFFFFFFEu);
    EXPECT_EQ(v[1].colour, 0xFF010000u);
    EXPECT_EQ(v[2].colour, 0x7F0100FFu);
    EXPECT_FLOAT_EQ(v[2].u, 0.5f);
    EXPECT_FLOAT_EQ(v[2].nz, 1.0f);
}

TEST_F(Primitive3DTest, PageEntryCoordinatesMapOntoTheEntrysPartOfThePage)
{
    const int32_t page = GR_Texture_Create(256, 256, false);
    TexturePageEntry entry;
    entry.sourceX = 64;
    entry.sourceY = 32;
    entry.targetWidth = 32;
    entry.targetHeight = 64;
    entry.texture = int16_t(page);
    const intptr_t value = TextureValue_OfEntry(&entry);
    GR_3D_PrimitiveBegin(kPrimitivePointList, value);
    GR_3D_VertexTexture(0, 0, 0, 1.0f, 0.5f);
    // Read from the builder before the primitive ends. u is (64 + 1.0 * 32) / 256 = 0.375 and v is
    // (32 + 0.5 * 64) / 256 = 0.25.
    EXPECT_FLOAT_EQ(g_Primitive3D.vertices[0].u, 0.375f);
    EXPECT_FLOAT_EQ(g_Primitive3D.vertices[0].v, 0.25f);
    EXPECT_EQ(g_Primitive3D.textureId, page);

    // A value that names no texture and no handed-out entry is no texture.
    GR_3D_PrimitiveBegin(kPrimitivePointList, value + 8);
    GR_3D_VertexTexture(0, 0, 0, 1.0f, 0.5f);
    EXPECT_EQ(g_Primitive3D.textureId, -1);
    // Beginning again without an end starts over at vertex 0, and with no entry the coordinate
    // stays as given.
    EXPECT_FLOAT_EQ(g_Primitive3D.vertices[0].u, 1.0f);
    // The entry is a local variable, so its value is withdrawn before it goes out of scope.
    TextureValue_ForgetEntry(&entry);
}

} // namespace
