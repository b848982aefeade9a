// What a texture made from a decoded image can show, cell by cell, and tiled
// page entries drawn only where they show something: fewer quads on the
// recording device, the same pixels on the headless GL device.

#include "graphics/TextureCoverage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "graphics/FrameDraw.h"
#include "graphics/RenderStateBlock.h"
#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"
#include "graphics/TextureRecord.h"
#include "graphics/TexturedQuads.h"
#include "graphics/Transform.h"
#include "tests/assets/ImageFixtures.h"
#include "tests/graphics/GraphicsTestSupport.h"

namespace
{

constexpr uint32_t kSide = 64; // four cells a side

using Cell = std::pair<uint32_t, uint32_t>;

std::set<Cell> CoveredCells(const TextureCoverage& coverage)
{
    std::set<Cell> cells;
    for (uint32_t row = 0; row < coverage.Rows(); ++row)
        for (uint32_t column = 0; column < coverage.Columns(); ++column)
            if (coverage.Covered(column, row)) cells.insert({column, row});
    return cells;
}

TEST(TextureCoverageTest, ATexelCoversItsCellAndTheCellsItsFilterReaches)
{
    struct Case
    {
        uint32_t x, y;
        std::set<Cell> cells;
    } cases[] = {
        {20, 20, {{1, 1}}},                         // inside a cell
        {15, 20, {{0, 1}, {1, 1}}},                 // on a cell's right edge
        {31, 47, {{1, 2}, {2, 2}, {1, 3}, {2, 3}}}, // on a corner
        {0, 40, {{0, 2}, {3, 2}}},                  // on the texture's edge: wraps
        {63, 63, {{3, 3}, {0, 3}, {3, 0}, {0, 0}}}, // on its last corner
    };
    for (const Case& c : cases)
    {
        std::vector<uint32_t> pixels(kSide * kSide, 0x00FFFFFFu); // white, no alpha
        pixels[c.y * kSide + c.x] = 0x01000000u;
        TextureCoverage coverage;
        coverage.Measure(reinterpret_cast<const uint8_t*>(pixels.data()), kSide, kSide, kSide * 4);
        ASSERT_TRUE(coverage.Known());
        EXPECT_EQ(CoveredCells(coverage), c.cells) << c.x << ", " << c.y;
    }
    TextureCoverage coverage;
    coverage.Measure(nullptr, kSide, kSide, kSide * 4);
    EXPECT_FALSE(coverage.Known());
}

// An image of width x height texels, rows `stride` texels apart; the texels
// past each row's width have full alpha, which no cell may see.
struct PaddedImage
{
    uint32_t width, height, stride;
    std::vector<uint32_t> texels;

    PaddedImage(uint32_t w, uint32_t h, uint32_t padding, uint32_t fill)
        : width(w), height(h), stride(w + padding), texels(size_t(stride) * h, 0xFF000000u)
    {
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                At(x, y) = fill;
    }
    uint32_t& At(uint32_t x, uint32_t y) { return texels[size_t(y) * stride + x]; }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(texels.data()); }
};

// The cells straight from what a covered cell is: a texel of it, or one
// texel beyond it across the texture's edges, has alpha.
std::set<Cell> CellsByDefinition(const PaddedImage& image)
{
    const auto cell = int64_t(kTextureCoverageCell), w = int64_t(image.width), h = int64_t(image.height);
    std::set<Cell> cells;
    for (int64_t row = 0; row * cell < h; ++row)
        for (int64_t column = 0; column * cell < w; ++column)
            for (int64_t y = row * cell - 1; y <= std::min(row * cell + cell, h); ++y)
                for (int64_t x = column * cell - 1; x <= std::min(column * cell + cell, w); ++x)
                    if (image.texels[size_t((y + h) % h) * image.stride + size_t((x + w) % w)] >> 24 != 0)
                        cells.insert({uint32_t(column), uint32_t(row)});
    return cells;
}

// Texel positions where a fault shows: the edges and both sides of every
// cell boundary.
std::vector<uint32_t> Boundaries(uint32_t size)
{
    std::vector<uint32_t> at{0, size - 1};
    for (uint32_t edge = kTextureCoverageCell; edge < size; edge += kTextureCoverageCell)
        at.insert(at.end(), {edge - 1, edge});
    return at;
}

TEST(TextureCoverageTest, CellsMatchTheDefinitionForEveryTexelOnABoundary)
{
    struct Case
    {
        uint32_t width, height, padding;
    } cases[] = {{64, 64, 0}, {64, 48, 3}, {33, 17, 0}, {47, 50, 5}, {16, 16, 1},
                 {17, 1, 0},  {1, 17, 2},  {1, 1, 0},   {5, 3, 7},   {100, 31, 1}};
    const uint32_t clear = 0x00FFFFFFu, faint = 0x01000000u;
    for (const Case& c : cases)
    {
        const auto check = [&c](const PaddedImage& image, const char* what, uint32_t x, uint32_t y)
        {
            TextureCoverage coverage;
            coverage.Measure(image.Bytes(), c.width, c.height, image.stride * 4);
            ASSERT_TRUE(coverage.Known());
            EXPECT_EQ(coverage.Columns(), (c.width + kTextureCoverageCell - 1) / kTextureCoverageCell);
            EXPECT_EQ(coverage.Rows(), (c.height + kTextureCoverageCell - 1) / kTextureCoverageCell);
            EXPECT_EQ(CoveredCells(coverage), CellsByDefinition(image))
                << c.width << " x " << c.height << " +" << c.padding << ": " << what << " " << x << ", " << y;
        };
        check(PaddedImage(c.width, c.height, c.padding, clear), "empty", 0, 0);
        check(PaddedImage(c.width, c.height, c.padding, faint), "full", 0, 0);
        for (uint32_t y : Boundaries(c.height))
            for (uint32_t x : Boundaries(c.width))
            {
                PaddedImage image(c.width, c.height, c.padding, clear);
                image.At(x, y) = faint;
                check(image, "one texel at", x, y);
            }
    }
}

// A 64 x 64 page of three small stars on nothing, made from a PNG as the
// game's pages are.
int32_t StarPage()
{
    fixtures::Bytes samples(kSide * kSide * 4, 0);
    const auto star = [&](uint32_t x, uint32_t y, uint8_t red, uint8_t alpha)
    {
        uint8_t* texel = &samples[(y * kSide + x) * 4];
        texel[0] = red, texel[1] = 200, texel[2] = 255, texel[3] = alpha;
    };
    star(5, 6, 255, 255);
    star(6, 6, 128, 90);
    star(40, 33, 30, 200);
    star(47, 60, 255, 160);
    const fixtures::Bytes png = fixtures::EncodePng(kSide, kSide, PNG_COLOR_TYPE_RGB_ALPHA, 8, samples);
    return GR_Texture_CreateFromPixels(kSide, kSide, png.data(), png.size());
}

TexturePageEntry WholePage(int32_t texture)
{
    return TexturePageEntry{.sourceWidth = kSide,
                            .sourceHeight = kSide,
                            .targetWidth = kSide,
                            .targetHeight = kSide,
                            .fullWidth = kSide,
                            .fullHeight = kSide,
                            .texture = int16_t(texture)};
}

class TiledCoverageTest : public graphicstest::RecordingDeviceTest
{
};

TEST_F(TiledCoverageTest, OnlyCellsThatShowAreDrawnWhileBlendingKeepsWhatIsBehind)
{
    const int32_t texture = StarPage();
    ASSERT_TRUE(GR_Texture_Entry(texture)->record->coverage.Known());
    TexturePageEntry entry = WholePage(texture);
    g_Transform.viewRect = IntRect{0, 0, int32_t(kSide), int32_t(kSide)};
    // Modes in which a texel with no alpha changes the target draw whole tiles.
    struct Case
    {
        const char* mode;
        uint32_t source, destination;
        bool sparse;
    } cases[] = {
        {"normal", gfx::Blend::SrcAlpha, gfx::Blend::InvSrcAlpha, true},
        {"add", gfx::Blend::SrcAlpha, gfx::Blend::One, true},
        {"max", gfx::Blend::SrcAlpha, gfx::Blend::InvSrcColor, false},
        {"subtract", gfx::Blend::Zero, gfx::Blend::InvSrcColor, false},
    };
    for (const Case& c : cases)
    {
        GR_SetBlendModeExt(c.source, c.destination);
        ASSERT_TRUE(GR_TPE_DrawTiled(&entry, 0, 0, 0, 0, 1, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1));
        const size_t tiles = 3 * 3; // the view's tile and a ring of tiles around it
        // Covered cells: (0, 0) for the pair of stars, (2, 2), and (2, 3) with
        // (3, 3) for the star on a cell's edge: three runs.
        EXPECT_EQ(graphicstest::DrawnVertices(*device_).size(), tiles * 6 * (c.sparse ? 3 : 1)) << c.mode;
    }
}

class TiledCoverageGLTest : public graphicstest::HeadlessGLTest<96, 80>
{
  protected:
    void TearDown() override
    {
        GR_Texture_ClearTable();
        HeadlessGLTest::TearDown();
    }

    std::vector<uint32_t> Frame(const TexturePageEntry& entry, float x, float y, float scale)
    {
        EXPECT_TRUE(Start_Frame());
        GR_D3DDevice()->Clear(0, nullptr, gfx::ClearFlag::Target, 0xFF203040u, 1.0f, 0);
        TexturePageEntry drawn = entry;
        GR_TPE_DrawTiled(&drawn, 0, 0, x, y, scale, scale, true, true, 0, 0, 0, 0, 0xFFFFFF, 1);
        EXPECT_TRUE(End_Frame(false));
        return BackBuffer();
    }
};

TEST_F(TiledCoverageGLTest, SkippingEmptyCellsLeavesEveryPixelAsTheWholeTileDrawsIt)
{
    const int32_t plain = StarPage(), sparse = StarPage();
    GR_Texture_Entry(plain)->record->coverage.Forget();
    ASSERT_TRUE(GR_Texture_Entry(sparse)->record->coverage.Known());
    g_Transform.viewRect = IntRect{0, 0, 96, 80};
    struct Case
    {
        float x, y, scale;
        bool interpolate;
    } cases[] = {{0, 0, 1, false}, {7, -13, 1, true}, {2.5f, 3.25f, 0.7f, true}, {-30, 11, 1.6f, true}};
    for (const Case& c : cases)
    {
        GR_SetTextureInterpolation(c.interpolate);
        EXPECT_EQ(Frame(WholePage(sparse), c.x, c.y, c.scale), Frame(WholePage(plain), c.x, c.y, c.scale))
            << c.x << ", " << c.y << " x" << c.scale;
    }
}

} // namespace
