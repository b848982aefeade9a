// The textured-quad writers on the recording device: vertex colours and alpha
// bytes, corner ids, the angles below which quads stay unturned, trimmed page
// entries drawn in part, tiling, and long tiled rows split across
// reservations.

#include "graphics/TexturedQuads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "graphics/DrawState.h"
#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"
#include "graphics/Transform.h"
#include "graphics/Vertex.h"
#include "tests/graphics/GraphicsTestSupport.h"

namespace
{

class TexturedQuadsTest : public graphicstest::RecordingDeviceTest
{
  protected:
    void SetUp() override
    {
        RecordingDeviceTest::SetUp();
        texture_ = GR_Texture_Create(100, 60, false); // a 128 x 64 texture
        page_.texture = int16_t(texture_);
    }

    // Every vertex drawn since the last look, draw after draw.
    std::vector<VertexPCT> Drawn() { return graphicstest::DrawnVertices(*device_); }

    int32_t texture_ = -1;
    TexturePageEntry page_{.sourceX = 4,
                           .sourceY = 8,
                           .sourceWidth = 30,
                           .sourceHeight = 20,
                           .targetWidth = 30,
                           .targetHeight = 20,
                           .fullWidth = 30,
                           .fullHeight = 20};
};

TEST_F(TexturedQuadsTest, ColoursSwapRedAndBlueAndTruncateTheirAlpha)
{
    struct Case
    {
        uint32_t colour;
        float alpha;
        uint32_t argb;
    };
    const Case cases[] = {
        {0x0000FF, 1.0f, 0xFFFF0000u},  {0x0000FF, 0.5f, 0x7FFF0000u}, {0x123456, 2.0f, 0xFF563412u},
        {0x123456, -1.0f, 0x00563412u}, {0xFF0000, NAN, 0x000000FFu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColourToARGB(c.colour, c.alpha), c.argb) << c.colour << " " << c.alpha;
}

// Every writer's vertices in the order it writes them: positions, texture
// coordinates and colours, for a trimmed page entry whose stored image is
// twice as wide on the page as in its frame.
TEST_F(TexturedQuadsTest, EachWriterPlacesItsCornersInItsOwnOrder)
{
    page_ = TexturePageEntry{.sourceX = 4,
                             .sourceY = 8,
                             .sourceWidth = 60,
                             .sourceHeight = 20,
                             .targetX = 2,
                             .targetY = 3,
                             .targetWidth = 30,
                             .targetHeight = 20,
                             .fullWidth = 40,
                             .fullHeight = 30,
                             .texture = int16_t(texture_)};
    g_Transform.viewRect = IntRect{0, 0, 100, 50};
    struct Corner
    {
        float x, y, u, v; // u, v in texels of the 128 x 64 texture
        uint32_t colour = 0xFFFFFFFFu;
    };
    enum
    {
        TL,
        TR,
        BR,
        BL
    };
    using Order = std::vector<int>;
    const Order usual = {TL, TR, BR, BR, BL, TL}, part = {TL, TR, BL, TR, BR, BL},
                tiled = {BL, TL, TR, TR, BR, BL}, fan = {TL, TR, BR, BL};
    // TL, TR, BR, BL of the colours 0x0000FF, 0x00FF00, 0xFF0000, 0x808080.
    const uint32_t four[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF808080u};
    struct Case
    {
        const char* writer;
        std::function<bool()> draw;
        std::vector<std::vector<Corner>> quads; // TL, TR, BR, BL of each leading quad
        Order order;
        size_t vertices; // in all
    };
    const Case cases[] = {
        {"GR_TPE_Draw",
         [&] { return GR_TPE_Draw(&page_, 100, 50); },
         {{{102, 53, 4, 8}, {132, 53, 64, 8}, {132, 73, 64, 28}, {102, 73, 4, 28}}},
         usual,
         6},
        {"GR_TPE_DrawPos",
         [&] { return GR_TPE_DrawPos(&page_, 1, 2, 3, 4, 5, 6, 7, 8, 0xFFFFFF, 1); },
         {{{1, 2, 4, 8}, {3, 4, 64, 8}, {5, 6, 64, 28}, {7, 8, 4, 28}}},
         usual,
         6},
        {"GR_TPE_DrawExt",
         [&] { return GR_TPE_DrawExt(&page_, 5, 6, 100, 50, 2, 0.5f, 0, 0xFFFFFF, 1); },
         {{{94, 48.5f, 4, 8}, {154, 48.5f, 64, 8}, {154, 58.5f, 64, 28}, {94, 58.5f, 4, 28}}},
         usual,
         6},
        // The part starts 3 frame pixels into the stored image: 6 texels on the page.
        {"GR_TPE_DrawPart",
         [&] { return GR_TPE_DrawPart(&page_, 5, 4, 20, 10, 100, 50, 2, 1, 0, 0xFFFFFF, 1); },
         {{{100, 50, 10, 9}, {140, 50, 50, 9}, {140, 60, 50, 19}, {100, 60, 10, 19}}},
         part,
         6},
        // The four-colour part takes texels as frame pixels.
        {"GR_TPE_DrawGeneral",
         [&]
         {
             return GR_TPE_DrawGeneral(&page_, 5, 4, 20, 10, 100, 50, 2, 1, 0, 0x0000FF, 0x00FF00, 0xFF0000,
                                       0x808080, 1);
         },
         {{{100, 50, 7, 9, four[0]},
           {140, 50, 27, 9, four[1]},
           {140, 60, 27, 19, four[2]},
           {100, 60, 7, 19, four[3]}}},
         usual,
         6},
        // Tiles 40 apart from x = 10 over the view 0..100: columns from -30 on.
        {"GR_TPE_DrawTiled",
         [&] { return GR_TPE_DrawTiled(&page_, 0, 0, 10, 50, 1, 1, true, false, 0, 0, 0, 0, 0xFFFFFF, 1); },
         {{{-28, 53, 4, 8}, {2, 53, 64, 8}, {2, 73, 64, 28}, {-28, 73, 4, 28}},
          {{12, 53, 4, 8}, {42, 53, 64, 8}, {42, 73, 64, 28}, {12, 73, 4, 28}}},
         tiled,
         5 * 6},
        {"GR_Texture_Draw",
         [&] { return GR_Texture_Draw(texture_, 5, 6); },
         {{{5, 6, 0, 0}, {105, 6, 100, 0}, {105, 66, 100, 60}, {5, 66, 0, 60}}},
         usual,
         6},
        {"GR_Texture_DrawExt",
         [&] { return GR_Texture_DrawExt(texture_, 50, 30, 0, 0, 2, 0.5f, 0, 0xFFFFFF, 1); },
         {{{-100, -15, 0, 0}, {100, -15, 100, 0}, {100, 15, 100, 60}, {-100, 15, 0, 60}}},
         usual,
         6},
        {"GR_Texture_DrawPart",
         [&] { return GR_Texture_DrawPart(texture_, 10, 20, 30, 40, 5, 6, 2, 1, 0, 0xFFFFFF, 1); },
         {{{5, 6, 10, 20}, {65, 6, 40, 20}, {65, 46, 40, 60}, {5, 46, 10, 60}}},
         usual,
         6},
        {"GR_Texture_DrawGeneral",
         [&]
         {
             return GR_Texture_DrawGeneral(texture_, 10, 20, 30, 40, 5, 6, 2, 1, 0, 0x0000FF, 0x00FF00,
                                           0xFF0000, 0x808080, 1);
         },
         {{{5, 6, 10, 20, four[0]},
           {65, 6, 40, 20, four[1]},
           {65, 46, 40, 60, four[2]},
           {5, 46, 10, 60, four[3]}}},
         usual,
         6},
        // One tile, a fan of its own, placed by its origin.
        {"GR_Texture_DrawTiled",
         [&] {
             return GR_Texture_DrawTiled(texture_, 10, 5, 20, 30, 1, 1, false, false, 0, 0, 1000, 1000,
                                         0xFFFFFF, 1);
         },
         {{{10, 25, 0, 0}, {110, 25, 100, 0}, {110, 85, 100, 60}, {10, 85, 0, 60}}},
         fan,
         4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.writer);
        ASSERT_TRUE(c.draw());
        const std::vector<VertexPCT> v = Drawn();
        ASSERT_EQ(v.size(), c.vertices);
        for (size_t q = 0; q < c.quads.size(); ++q)
            for (size_t i = 0; i < c.order.size(); ++i)
            {
                SCOPED_TRACE("quad " + std::to_string(q) + " vertex " + std::to_string(i));
                const Corner& want = c.quads[q][size_t(c.order[i])];
                const VertexPCT& got = v[q * c.order.size() + i];
                EXPECT_FLOAT_EQ(got.x, want.x);
                EXPECT_FLOAT_EQ(got.y, want.y);
                EXPECT_FLOAT_EQ(got.u, want.u / 128.0f);
                EXPECT_FLOAT_EQ(got.v, want.v / 64.0f);
                EXPECT_EQ(got.colour, want.colour);
            }
    }
}

TEST_F(TexturedQuadsTest, FourColourPageEntriesRoundTheirAlpha)
{
    ASSERT_TRUE(GR_TPE_DrawGeneral(&page_, 0, 0, 30, 20, 0, 0, 1, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0.5f));
    ASSERT_TRUE(GR_Texture_DrawGeneral(texture_, 0, 0, 30, 20, 0, 0, 1, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0.5f));
    const std::vector<VertexPCT> v = Drawn();
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[0].colour >> 24, 128u);
    EXPECT_EQ(v[6].colour >> 24, 127u);
}

TEST_F(TexturedQuadsTest, CornerIdsMarkTheCornersOfTheWritersThatCarryThem)
{
    GR_CornerIds = true;
    ASSERT_TRUE(GR_TPE_DrawExt(&page_, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
    std::vector<VertexPCT> v = Drawn();
    ASSERT_EQ(v.size(), 6u);
    // TL, TR, BR, BR, BL, TL
    EXPECT_EQ(v[0].colour, 0xFFFEFFFEu);
    EXPECT_EQ(v[1].colour, 0xFFFEFFFFu);
    EXPECT_EQ(v[2].colour, 0xFFFFFFFEu);
    EXPECT_EQ(v[4].colour, 0xFFFFFFFFu);

    ASSERT_TRUE(GR_Texture_DrawExt(texture_, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
    v = Drawn();
    for (const VertexPCT& vertex : v)
        EXPECT_EQ(vertex.colour, 0xFFFFFFFFu);

    // Tiled page entries turn the marks by one corner: BL 0/0, TL 0/1.
    g_Transform.viewRect = IntRect{0, 0, 30, 20};
    ASSERT_TRUE(GR_TPE_DrawTiled(&page_, 0, 0, 0, 0, 1, 1, true, false, 0, 0, 0, 0, 0xFFFFFF, 1));
    v = Drawn();
    ASSERT_GE(v.size(), 6u);
    EXPECT_EQ(v[0].colour, 0xFFFEFFFEu); // BL
    EXPECT_EQ(v[1].colour, 0xFFFEFFFFu); // TL
}

TEST_F(TexturedQuadsTest, SmallAnglesStayUnturned)
{
    // Each writer draws a 100-pixel-wide quad with its top-left corner at (10, 10).
    page_.sourceWidth = page_.targetWidth = page_.fullWidth = 100;
    using Writer = std::function<void(float angle)>;
    const Writer ext = [&](float a) { GR_Texture_DrawExt(texture_, 0, 0, 10, 10, 1, 1, a, 0xFFFFFF, 1); };
    const Writer general = [&](float a)
    { GR_Texture_DrawGeneral(texture_, 0, 0, 100, 60, 10, 10, 1, 1, a, 0, 0, 0, 0, 1); };
    const Writer pageExt = [&](float a) { GR_TPE_DrawExt(&page_, 0, 0, 10, 10, 1, 1, a, 0xFFFFFF, 1); };
    const Writer pagePart = [&](float a)
    { GR_TPE_DrawPart(&page_, 0, 0, 100, 20, 10, 10, 1, 1, a, 0xFFFFFF, 1); };
    const Writer pageGeneral = [&](float a)
    { GR_TPE_DrawGeneral(&page_, 0, 0, 100, 20, 10, 10, 1, 1, a, 0, 0, 0, 0, 1); };
    struct Case
    {
        const char* writer;
        const Writer& draw;
        float angle;
        bool turned;
    };
    const Case cases[] = {
        {"ext", ext, 0.0005f, false},
        {"ext", ext, 0.005f, true},
        {"general", general, 0.005f, false},
        {"general", general, 0.02f, true},
        {"page ext", pageExt, -0.0005f, false},
        {"page ext", pageExt, -0.005f, true},
        {"page part", pagePart, 0.0005f, false},
        {"page part", pagePart, 0.005f, true},
        {"page general", pageGeneral, 0.005f, false},
        {"page general", pageGeneral, 0.02f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.writer) + " " + std::to_string(c.angle));
        c.draw(c.angle);
        const std::vector<VertexPCT> v = Drawn();
        ASSERT_EQ(v.size(), 6u);
        EXPECT_EQ(v[0].x, 10.0f);
        EXPECT_EQ(v[1].y != 10.0f, c.turned); // TR leaves the top edge when turned
        if (c.turned)
        {
            // Counter-clockwise on screen: the right end goes up.
            EXPECT_FLOAT_EQ(v[1].x, 10.0f + 100.0f * std::cos(c.angle));
            EXPECT_FLOAT_EQ(v[1].y, 10.0f - 100.0f * std::sin(c.angle));
        }
    }
}

TEST_F(TexturedQuadsTest, TextureWritersCoverTheImagePartOfTheTexture)
{
    ASSERT_TRUE(GR_Texture_Draw(texture_, 5, 6));
    ASSERT_TRUE(GR_Texture_DrawExt(texture_, 50, 30, 0, 0, 2, 0.5f, 0, 0x00FF00, 1));
    ASSERT_TRUE(GR_Texture_DrawPart(texture_, 10, 20, 30, 40, 0, 0, 1, 1, 0, 0, 1));
    const std::vector<VertexPCT> v = Drawn();
    ASSERT_EQ(v.size(), 18u);
    EXPECT_EQ(v[2].x, 105.0f);
    EXPECT_EQ(v[2].y, 66.0f);
    EXPECT_FLOAT_EQ(v[2].u, 100.0f / 128.0f);
    EXPECT_FLOAT_EQ(v[2].v, 60.0f / 64.0f);
    EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(v[6].x, -100.0f); // origin (50, 30) scaled by (2, 0.5)
    EXPECT_EQ(v[6].y, -15.0f);
    EXPECT_EQ(v[6].colour, 0xFF00FF00u);
    EXPECT_FLOAT_EQ(v[12].u, 10.0f / 128.0f);
    EXPECT_FLOAT_EQ(v[14].v, 60.0f / 64.0f);
}

TEST_F(TexturedQuadsTest, ATrimmedEntryDrawnInPartMovesItsAnchorPastTheTrim)
{
    page_.targetX = 10;
    page_.targetWidth = 30;
    page_.sourceWidth = 30;
    ASSERT_TRUE(GR_TPE_DrawPart(&page_, 0, 0, 20, 20, 100, 50, 2, 1, 0, 0xFFFFFF, 1));
    const std::vector<VertexPCT> v = Drawn();
    ASSERT_EQ(v.size(), 6u);
    // TL, TR, BL, TR, BR, BL: 10 full-frame pixels of the 20 lie on the page.
    EXPECT_EQ(v[0].x, 120.0f);
    EXPECT_EQ(v[1].x, 140.0f);
    EXPECT_EQ(v[2].x, 120.0f);
    EXPECT_EQ(v[2].y, 70.0f);
    EXPECT_FLOAT_EQ(v[0].u, 4.0f / 128.0f);
    EXPECT_FLOAT_EQ(v[1].u, 14.0f / 128.0f);
}

TEST_F(TexturedQuadsTest, UnknownTexturesDrawNothing)
{
    page_.texture = 99;
    EXPECT_FALSE(GR_TPE_Draw(&page_, 0, 0));
    EXPECT_FALSE(GR_TPE_Draw(nullptr, 0, 0));
    EXPECT_FALSE(GR_Texture_Draw(99, 0, 0));
    EXPECT_FALSE(GR_Texture_Draw(-1, 0, 0));
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(TexturedQuadsTest, QuadsOfOneTextureShareOneDraw)
{
    for (int i = 0; i < 3; ++i)
        GR_TPE_Draw(&page_, float(i), 0);
    GraphicsFlush();
    EXPECT_EQ(graphicstest::Lines(*device_, "DrawPrimitive"),
              std::vector<std::string>{"DrawPrimitive(TriangleList, 0, 6)"});
}

TEST_F(TexturedQuadsTest, TiledTexturesStepByWholePixelsAndRefuseTilesBelowOne)
{
    const int32_t narrow = GR_Texture_Create(1, 1, false);
    EXPECT_FALSE(GR_Texture_DrawTiled(narrow, 0, 0, 0, 0, 0.5f, 1, true, true, 0, 0, 100, 100, 0, 1));
    // 100 x 60 tiles over a 250 x 100 area from x = 30: columns at -70, 30,
    // 130, 230 and rows at 0 and 60, each tile a fan of its own.
    ASSERT_TRUE(
        GR_Texture_DrawTiled(texture_, 0, 0, 30, 0, 1, 1, true, true, 0, 0, 250, 100, 0xFFFFFF, 0.5f));
    GraphicsFlush();
    EXPECT_EQ(graphicstest::Lines(*device_, "DrawPrimitive").size(), 8u);
    const std::vector<VertexPCT> v = Drawn();
    EXPECT_EQ(v.size(), 4u * 4u * 2u);
    EXPECT_EQ(v[0].x, -70.0f);
    EXPECT_EQ(v[4].y, 60.0f);
    EXPECT_EQ(v[0].colour >> 24, 128u);
    EXPECT_EQ(v.back().x, 230.0f);
}

TEST_F(TexturedQuadsTest, AnUntiledPageEntryIsDrawnOnceByItsOrigin)
{
    ASSERT_TRUE(GR_TPE_DrawTiled(&page_, 5, 5, 100, 100, 1, 1, false, false, 0, 0, 0, 0, 0xFFFFFF, 1));
    const std::vector<VertexPCT> v = Drawn();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0].x, 95.0f);
    EXPECT_FALSE(GR_TPE_DrawTiled(&page_, 0, 0, 0, 0, 0.00005f, 1, true, false, 0, 0, 0, 0, 0xFFFFFF, 1));
    page_.fullWidth = 0;
    EXPECT_FALSE(GR_TPE_DrawTiled(&page_, 0, 0, 0, 0, 1, 1, true, false, 0, 0, 0, 0, 0xFFFFFF, 1));
}

// A row of more tiles than one reservation holds still ends, with every tile drawn.
TEST_F(TexturedQuadsTest, ALongTiledRowIsSplitAcrossReservations)
{
    page_.fullWidth = page_.targetWidth = page_.sourceWidth = 1;
    g_Transform.viewRect = IntRect{0, 0, 1200, 20};
    ASSERT_TRUE(GR_TPE_DrawTiled(&page_, 0, 0, 0, 0, 0.1f, 1, true, false, 0, 0, 0, 0, 0xFFFFFF, 1));
    const std::vector<VertexPCT> v = Drawn();
    // (1200 - 0.9) / 0.1 + 2 tiles, from one tile left of the view.
    ASSERT_EQ(v.size() % 6, 0u);
    EXPECT_NEAR(double(v.size() / 6), 11993.0, 1.0);
    // BL, TL, TR, TR, BR, BL; tiles 0.1 apart, walking right.
    EXPECT_NEAR(v[6 * 11000 + 1].x - v[6 * 10999 + 1].x, 0.1f, 1e-3f);
    EXPECT_NEAR(v.front().x, -0.1f, 1e-4f);
    EXPECT_NEAR(v.back().x, 1199.1f, 0.5f); // the steps add up in single precision
}

} // namespace
