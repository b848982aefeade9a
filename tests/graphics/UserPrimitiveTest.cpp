// The user primitive on the recording device: what an end reserves and draws,
// the 1001-vertex store, the texture values it accepts (texture ids, -1,
// handed-out page entries, and numbers that are neither), and the path and
// planning-grid drawing built on the same routines.

#include "graphics/UserPrimitive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Error.h"
#include "graphics/DrawFunctions.h"
#include "graphics/DrawState.h"
#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"
#include "graphics/TextureValue.h"
#include "graphics/VertexBatch.h"
#include "support/BuiltInCall.h"
#include "support/ErrorCatchingTest.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "world/MotionGrid.h"
#include "world/Path.h"
#include "world/PathFunctions.h"

namespace
{

using graphicstest::VerticesOf;

// Kind numbers as a script would pass them; the device log below names 4 as TriangleList.
constexpr int kTriangleList = 4, kPointList = 1, kLineStrip = 3;

class UserPrimitiveTest : public ErrorCatchingTest
{
  protected:
    // The error catcher is set up first, so an error raised while the device is installed is
    // already caught. TearDown undoes the two in reverse.
    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        device_ = graphicstest::InstallRecordingDevice();
    }
    void TearDown() override
    {
        graphicstest::RemoveRecordingDevice(device_);
        ErrorCatchingTest::TearDown();
    }

    // Vertices reserved in the open batch.
    static int32_t Reserved()
    {
        // The batch counts in bytes, so the distance from lockStart to used is divided by the
        // stride: 120 bytes at 24 per vertex is 5. A negative kind means no batch is open, and the
        // early return keeps the buffer pointer and the stride from being used then.
        const VertexBatchState& b = g_VertexBatch;
        if (b.kind < 0) return 0;
        return (b.current->used - b.current->lockStart) / b.stride;
    }
    std::vector<const gfx::RecordedCall*> Draws()
    {
        // Vertices wait in the open batch until something flushes it, so without this the last
        // draws would be absent from the log. It also closes the batch, after which Reserved()
        // starts again from 0.
        GraphicsFlush();
        return device_->CallsStartingWith("DrawPrimitive");
    }
    // A primitive of `count` vertices along x, begun with the texture value.
    static void Primitive(int kind, int count, HeldValue texture = -1)
    {
        // Begin comes first because it empties the list and fixes kind and texture. The end is
        // left to the caller, so a test can look at g_UserPrimitive before anything is drawn.
        CallBuiltIn(F_DrawPrimitiveBeginTexture, {kind, texture});
        for (int i = 0; i < count; ++i)
            CallBuiltIn(F_DrawVertexTexture, {i, 2 * i, 0.5, 0.25});
    }

    gfx::RecordingDevice* device_ = nullptr;
};

TEST_F(UserPrimitiveTest, AnEndReservesEveryVertexOnceTheyMakeAPrimitive)
{
    CallBuiltIn(F_DrawPrimitiveBegin, {kTriangleList});
    for (int i = 0; i < 5; ++i)
        CallBuiltIn(F_DrawVertex, {i, i});
    CallBuiltIn(F_DrawPrimitiveEnd);
    // All five vertices are reserved although a triangle list can use only three of them. The
    // count of primitives is 5 / 3 = 1, so the last two take up space but are not drawn.
    EXPECT_EQ(Reserved(), 5);
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->text, "DrawPrimitive(TriangleList, 0, 1)");

    // A second end draws the list again; the next begin empties it.
    device_->ClearLog();
    // An end leaves the stored vertices in place, which is why it can be repeated without new
    // vertex calls.
    CallBuiltIn(F_DrawPrimitiveEnd);
    EXPECT_EQ(Draws().size(), 1u);
    CallBuiltIn(F_DrawPrimitiveBegin, {kTriangleList});
    CallBuiltIn(F_DrawVertex, {0, 0});
    CallBuiltIn(F_DrawVertex, {1, 1});
    CallBuiltIn(F_DrawPrimitiveEnd);
    // Two vertices are too few for a triangle, so the end reserves nothing. The flush inside
    // Draws() above closed the earlier batch, so this 0 can't hide leftovers.
    EXPECT_EQ(Reserved(), 0);

    // Kinds outside 1..6 draw nothing.
    for (int kind : {0, 7, -1})
    {
        // Six vertices are enough for two triangles, so a missing draw can be due only to the
        // kind.
        Primitive(kind, 6);
        CallBuiltIn(F_DrawPrimitiveEnd);
        EXPECT_EQ(Reserved(), 0) << kind;
    }
}

TEST_F(UserPrimitiveTest, VerticesPastTheThousandAndFirstAreDropped)
{
    Primitive(kPointList, kUserPrimitiveMaxVertices + 50);
    // Read before the end: the surplus 50 vertices are refused as they arrive, not trimmed when
    // drawing.
    EXPECT_EQ(g_UserPrimitive.count, kUserPrimitiveMaxVertices);
    CallBuiltIn(F_DrawPrimitiveEnd);
    const auto points = VerticesOf<VertexPCT>(*Draws().at(0));
    ASSERT_EQ(points.size(), size_t(kUserPrimitiveMaxVertices));
    // Primitive() puts the index in x, so a last x of 1000 shows that the first 1001 vertices were
    // kept and the later ones dropped.
    EXPECT_EQ(points.back().x, float(kUserPrimitiveMaxVertices - 1));
}

TEST_F(UserPrimitiveTest, VerticesTakeTheirColourAndClampedAlphaWithoutPixelOffset)
{
    CallBuiltIn(F_DrawSetColour, {0x00FF00});
    CallBuiltIn(F_DrawSetAlpha, {0.5});
    CallBuiltIn(F_DrawPrimitiveBegin, {kPointList});
    CallBuiltIn(F_DrawVertex, {3, 4});
    // This vertex and the next bring their own colour and alpha, which replace the draw colour and
    // alpha set above. 2.0 and -1.0 lie outside 0..1 on purpose, to reach both clamps.
    CallBuiltIn(F_DrawVertexColour, {3, 4, 0x0000FF, 2.0});
    CallBuiltIn(F_DrawVertexTextureColour, {3, 4, 0.5, 0.75, 0xFF0000, -1.0});
    CallBuiltIn(F_DrawPrimitiveEnd);
    const auto v = VerticesOf<VertexPCT>(*Draws().at(0));
    ASSERT_EQ(v.size(), 3u);
    // Script colours hold red in the low byte and vertices hold it in the third, so 0x0000FF
    // becomes 0xFFFF0000 below. Alpha is cut, not rounded: 0.5 * 255 = 127.5 gives 0x7F.
    EXPECT_EQ(v[0].colour, 0x7F00FF00u);
    EXPECT_EQ(v[1].colour, 0xFFFF0000u);
    EXPECT_EQ(v[2].colour, 0x000000FFu);
    EXPECT_EQ(v[0].x, 3);
    EXPECT_EQ(v[0].y, 4);
    EXPECT_EQ(v[0].u, 0);
    EXPECT_EQ(v[2].u, 0.5f); // untextured: as given
    EXPECT_EQ(v[2].v, 0.75f);
}

TEST_F(UserPrimitiveTest, TextureValuesAreTextureIdsMinusOneOrHandedOutEntries)
{
    const int32_t texture = GR_Texture_Create(64, 32, false);
    Primitive(kTriangleList, 3, texture);
    CallBuiltIn(F_DrawPrimitiveEnd);
    Primitive(kTriangleList, 3, -1);
    CallBuiltIn(F_DrawPrimitiveEnd);
    // A large number that no getter handed out names no texture.
    Primitive(kTriangleList, 3, 20000);
    CallBuiltIn(F_DrawPrimitiveEnd);
    auto draws = Draws();
    // Three ends give two draws: -1 and 20000 both resolve to no texture, so the second and third
    // triangle share kind and texture and join in one draw of 6 vertices.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_NE(draws[0]->texture, "null");
    EXPECT_EQ(draws[1]->texture, "null");
    EXPECT_EQ(VerticesOf<VertexPCT>(*draws[1]).size(), 6u);
    // An unknown large number is accepted silently, whereas an unknown small one is an error.
    EXPECT_EQ(Error_LastText()[0], '\0');
}

TEST_F(UserPrimitiveTest, ASmallNumberThatIsNoTextureIdEndsTheGame)
{
    // 5000 lies in the range read as texture ids, but no such texture exists, so begin itself
    // raises the error.
    Primitive(5, 4, 5000);
    EXPECT_TRUE(g_Error.errorAborting);
    EXPECT_TRUE(Reported("Illegal texture supplied."));
    // The rejected number is not stored; the primitive is left with no texture.
    EXPECT_EQ(g_UserPrimitive.texture, -1);
    // A freed id is no texture id in use any more.
    const int32_t texture = GR_Texture_Create(8, 8, false);
    GR_Texture_Free(texture);
    Primitive(5, 4, texture);
    EXPECT_TRUE(Reported("Illegal texture supplied."));
}

TEST_F(UserPrimitiveTest, AHandedOutPageEntryMapsZeroToOneOntoItsImage)
{
    const int32_t page = GR_Texture_Create(64, 64, false);
    TexturePageEntry entry{.sourceX = 16,
                           .sourceY = 8,
                           .sourceWidth = 40, // a scaled entry: the target size is what maps
                           .sourceHeight = 20,
                           .targetWidth = 32,
                           .targetHeight = 16,
                           .fullWidth = 32,
                           .fullHeight = 16,
                           .texture = int16_t(page)};
    // Getters hand scripts the entry as a pointer value.
    const HeldValue handedOut(ScriptValue::Pointer(reinterpret_cast<void*>(TextureValue_OfEntry(&entry))));
    CallBuiltIn(F_DrawPrimitiveBeginTexture, {kTriangleList, handedOut});
    CallBuiltIn(F_DrawVertexTexture, {0, 0, 0, 0});
    CallBuiltIn(F_DrawVertexTexture, {10, 0, 1, 0});
    CallBuiltIn(F_DrawVertexTexture, {10, 10, 1, 1});
    CallBuiltIn(F_DrawPrimitiveEnd);
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NE(draws[0]->texture, "null");
    const auto v = VerticesOf<VertexPCT>(*draws[0]);
    // Coordinate 0 lands on the left edge of the image in the page: sourceX / page width = 16 /
    // 64.
    EXPECT_FLOAT_EQ(v[0].u, 16.0f / 64);
    EXPECT_FLOAT_EQ(v[0].v, 8.0f / 64);
    // Coordinate 1 lands at (16 + 32) / 64 = 0.75. Using the source width of 40 would give 56 / 64
    // instead, so this line tells the two sizes apart.
    EXPECT_FLOAT_EQ(v[2].u, 48.0f / 64);
    EXPECT_FLOAT_EQ(v[2].v, 24.0f / 64);

    // A forgotten entry's value is a large number again: no texture, never read.
    TextureValue_ForgetEntry(&entry);
    // The log is emptied so that at(0) below is the new draw and not the textured one from before.
    device_->ClearLog();
    Primitive(kTriangleList, 3, handedOut);
    CallBuiltIn(F_DrawPrimitiveEnd);
    EXPECT_EQ(Draws().at(0)->texture, "null");
    EXPECT_EQ(Error_LastText()[0], '\0');
}

TEST_F(UserPrimitiveTest, ValuesResolveThroughTheRegistryOnly)
{
    const int32_t texture = GR_Texture_Create(8, 8, false);
    TexturePageEntry entry{.texture = int16_t(texture)};
    const intptr_t value = TextureValue_OfEntry(&entry);
    // The rows sit on both sides of the limits. Up to kLargestTextureIdValue a number is read as
    // an id and is illegal if no such texture exists; one above it is simply no texture. The value
    // of the entry plus 8 shows that an address must match exactly, since pointing inside an entry
    // is not enough.
    struct Case
    {
        intptr_t value;
        TextureValueKind kind;
        int32_t id;
    } cases[] = {
        {texture, TextureValueKind::Texture, texture},
        {-1, TextureValueKind::None, -1},
        {value, TextureValueKind::PageEntry, texture},
        {texture + 1, TextureValueKind::Illegal, -1},
        {-2, TextureValueKind::Illegal, -1},
        {kLargestTextureIdValue, TextureValueKind::Illegal, -1},
        {kLargestTextureIdValue + 1, TextureValueKind::None, -1},
        {value + 8, TextureValueKind::None, -1},
    };
    for (const Case& c : cases)
    {
        const ResolvedTexture resolved = TextureValue_Resolve(c.value);
        EXPECT_EQ(resolved.kind, c.kind) << c.value;
        EXPECT_EQ(resolved.id, c.id) << c.value;
    }
    // The resolved entry is the very object registered, not a copy, so a caller sees its current
    // fields.
    EXPECT_EQ(TextureValue_Resolve(value).entry, &entry);
    EXPECT_EQ(TextureValue_OfEntry(nullptr), -1);
}

TEST_F(UserPrimitiveTest, PathsAreDrawnAsLineStripsFromTheirStartOrWhereTheyLie)
{
    Path_Init();
    const int index = Path_Add();
    CPath* path = Path_Data(index);
    path->SetClosed(false);
    path->AddPoint(10, 20, 100);
    path->AddPoint(50, 20, 100);
    // The last argument chooses the placement. With 0 the path is shifted so its start lies at the
    // given point: 10 becomes 100, so the end moves from 50 to 140. With 1 the given point is
    // ignored.
    CallBuiltIn(F_DrawPath, {index, 100, 200, 0});
    CallBuiltIn(F_DrawPath, {index, 100, 200, 1});
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    // The path is 40 pixels long, which makes 40 / 4 = 10 steps. A strip of 10 lines has 11
    // vertices.
    EXPECT_EQ(draws[0]->text, "DrawPrimitive(LineStrip, 0, 10)"); // a point per 4 pixels
    const auto relative = VerticesOf<VertexPCT>(*draws[0]);
    EXPECT_EQ(relative.front().x, 100);
    EXPECT_EQ(relative.front().y, 200);
    EXPECT_EQ(relative.back().x, 140);
    const auto absolute = VerticesOf<VertexPCT>(*draws[1]);
    EXPECT_EQ(absolute.front().x, 10);
    EXPECT_EQ(absolute.back().x, 50);

    // A path of far more steps than the store holds is drawn up to its 1001st point.
    path->AddPoint(50, 1e9f, 100);
    device_->ClearLog();
    CallBuiltIn(F_DrawPath, {index, 0, 0, 1});
    EXPECT_EQ(VerticesOf<VertexPCT>(*Draws().at(0)).size(), size_t(kUserPrimitiveMaxVertices));

    device_->ClearLog();
    CallBuiltIn(F_DrawPath, {index + 1, 0, 0, 0});
    EXPECT_TRUE(Draws().empty());
    // A missing path is reported but lets the game go on, unlike an illegal texture.
    EXPECT_FALSE(g_Error.errorAborting);
    EXPECT_TRUE(Reported("Trying to drawn non-existing path."));
    Path_Free();
}

TEST_F(UserPrimitiveTest, PlanningGridsDrawACellPerRectangleInOneDraw)
{
    // The arguments are left, top, columns, rows, cell width and cell height. Six cells of two
    // triangles each make the 12 primitives checked below.
    const int id = Motion_Grid_Create(10, 20, 2, 3, 8, 4);
    Motion_Grid_Data(id)->AddCell(1, 2);
    CallBuiltIn(F_DrawSetAlpha, {0.5});
    CallBuiltIn(F_MpGridDraw, {id});
    CallBuiltIn(F_MpGridDraw, {id + 1}); // no grid: nothing
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->text, "DrawPrimitive(TriangleList, 0, 12)");
    const auto v = VerticesOf<VertexPCT>(*draws[0]);
    // Column by column; the last cell (column 1, row 2) is blocked.
    EXPECT_EQ(v[0].x, 10);
    EXPECT_EQ(v[0].y, 20);
    EXPECT_EQ(v[0].colour, 0x7F008000u);
    // Each cell takes six vertices, so vertex 30 opens cell 5, which is column 1, row 2. Its
    // corner is 10 + 1 * 8 = 18 and 20 + 2 * 4 = 28.
    EXPECT_EQ(v[30].x, 18);
    EXPECT_EQ(v[30].y, 28);
    EXPECT_EQ(v[30].colour, 0x7FFF0000u);
    // Grids are held globally and outlive the test, so they are released here.
    Motion_Grid_FreeAll();
}

} // namespace
