// FreeType fonts on the recording device: the cache's size from the face's
// metrics, which cell a glyph takes, the flush before a cell drawn in the
// same frame is reused, ink kept inside its cell, and the set-up failures
// that leave a font that measures and draws nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "assets/Font.h"
#include "assets/GlyphCache.h"
#include "core/Console.h"
#include "graphics/Texture.h"
#include "graphics/VertexBatch.h"
#include "tests/assets/OutlineFace.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/CapturingConsole.h"
#include "tests/support/GameFolders.h"
#include "tests/support/PeakMemory.h"

namespace
{

// Makes fonts from a FreeType face on a device that records its calls, so that draws can be
// counted and the cache's pixels read back. Adding a font builds the table of the face's glyphs,
// but a glyph gets a cell only once FindGlyph or DrawLine asks for it. It then takes the cell at
// the tail of the cache's list, which moves to the head, and the glyph that held the cell loses
// its place. Vertices waiting in the batch still refer to the old contents, so the order of
// drawing, flushing and ending a frame matters throughout.
const char* const kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class GlyphCacheTest : public graphicstest::RecordingDeviceTest
{
  protected:
    void SetUp() override
    {
        RecordingDeviceTest::SetUp();
        Font_Init();
        // Font_Add is given a bare file name, so the face has to lie in the game folder. Where the
        // system lacks this face, copy_file throws and the test fails.
        std::filesystem::copy_file(kFace, folders_.game + "/face.ttf");
    }
    void TearDown() override
    {
        // Fonts own textures on the device, so they go while it still exists.
        Font_Init();
        RecordingDeviceTest::TearDown();
    }

    CFontQB* AddFont(int32_t size, const char* file = "face.ttf")
    {
        return Font_Data(Font_Add(file, size, false, false, 32, 127));
    }

    // Distinct printable characters of the face, in its order.
    static std::vector<uint16_t> FaceCharacters(const CFontQB& font, size_t count)
    {
        std::vector<uint16_t> characters;
        // Comparing with the last character kept is enough to drop duplicates, because the table
        // is sorted. A face with too few characters gives a shorter list, so callers must check
        // the size, which counts the closing zero too.
        for (const FontGlyph& glyph : font.glyphs)
            if (glyph.character > 32 && characters.size() < count &&
                (characters.empty() || characters.back() != glyph.character))
                characters.push_back(glyph.character);
        characters.push_back(0);
        return characters;
    }

    size_t DrawCalls() { return device_->CallsStartingWith("DrawPrimitive").size(); }

    GameFolders folders_;
};

TEST(GlyphCacheSize, SideAndCellsFollowTheFaceMetrics)
{
    struct Case
    {
        int32_t maxAdvance, height;
        int32_t side, cells;
    };
    // In the third case a side of 2048 would hold at most 4 x 4 = 16 cells of 500, so the side
    // doubles once more. In the last, zero metrics must still give cells of some size and a finite
    // count.
    const Case cases[] = {
        {40, 36, 512, 12 * 13},  // 148 cells by area
        {120, 110, 1024, 8 * 9}, // 18 by area in 512: doubled
        {500, 500, 4096, 8 * 8},
        {0, 0, 512, 254 * 254},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.maxAdvance) + " x " + std::to_string(c.height));
        const int32_t side = GlyphCache_Side(c.maxAdvance, c.height);
        EXPECT_EQ(side, c.side);
        EXPECT_EQ(GlyphCache_CellCount(side, side, c.maxAdvance, c.height), c.cells);
    }
}

TEST_F(GlyphCacheTest, AFaceBuildsItsGlyphTableAndCache)
{
    CFontQB* font = AddFont(30);
    ASSERT_NE(font->cache, nullptr);
    EXPECT_EQ(font->faceName, "face.ttf");
    // The table covers the whole face. The 32 to 127 asked for only shows up in first and last,
    // checked below.
    EXPECT_GT(font->glyphs.size(), 1000u);
    EXPECT_TRUE(std::is_sorted(font->glyphs.begin(), font->glyphs.end(),
                               [](const FontGlyph& a, const FontGlyph& b)
                               { return a.character < b.character; }));
    EXPECT_EQ(font->padding, 0.0f);
    EXPECT_EQ(font->textureId, font->cache->textureId);
    EXPECT_EQ(font->cache->cellCount,
              GlyphCache_CellCount(font->cache->textureWidth, font->cache->textureHeight,
                                   font->cache->cellWidth, font->cache->cellHeight));
    EXPECT_GE(font->cache->cellCount, 20);
    const FontGlyph* a = font->FindGlyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_GT(a->advance, 15);
    EXPECT_EQ(font->GlyphAdvance('A'), a->advance);
    EXPECT_EQ(font->first, 32);
    EXPECT_EQ(font->last, 127);
}

TEST_F(GlyphCacheTest, GlyphsTakeTheCellFilledLongestAgo)
{
    CFontQB* font = AddFont(30);
    ASSERT_NE(font->cache, nullptr);
    const GlyphCacheCell* last = font->cache->tail;
    // The position is copied because it is compared after FindGlyph has moved this cell to the
    // head of the list.
    const int32_t lastX = last->x, lastY = last->y;
    const FontGlyph* a = font->FindGlyph('A');
    EXPECT_EQ(a->x, lastX);
    EXPECT_EQ(a->y, lastY);
    EXPECT_EQ(font->cache->head, last);
    // A resident glyph keeps its cell; the next one takes the new tail.
    EXPECT_EQ(font->FindGlyph('A'), a);
    EXPECT_EQ(a->x, lastX);
    const FontGlyph* b = font->FindGlyph('B');
    // Packs both coordinates into one number, so the check fails only when x and y are both the
    // same.
    EXPECT_NE(b->x * 65536 + b->y, lastX * 65536 + lastY);
    EXPECT_EQ(font->FindGlyph('C')->x == kGlyphNotResident, false);
}

TEST_F(GlyphCacheTest, ReusingACellDrawnThisFrameFlushesFirstAndOnlyThen)
{
    CFontQB* font = AddFont(30);
    ASSERT_NE(font->cache, nullptr);
    const size_t cells = size_t(font->cache->cellCount);
    const std::vector<uint16_t> all = FaceCharacters(*font, cells);
    // One character for each cell, and the closing zero. With fewer the cache would not be full
    // and the flush below would not come.
    ASSERT_EQ(all.size(), cells + 1);
    GR_D3DTexture_Ensure(GR_Texture_Get(font->textureId));
    device_->ClearLog();

    // Every cell once, one character twice: nothing to flush yet.
    font->DrawLine(0, 0, all.data(), 0xFFFFFF, 1);
    // The character is resident, so no cell is taken. Drawing it again does not save its cell
    // either: cells go by when they were filled, not by when they were last used, so this one is
    // still next to be reused.
    const std::vector<uint16_t> again = {all[0], all[0], 0};
    font->DrawLine(0, 40, again.data(), 0xFFFFFF, 1);
    EXPECT_EQ(DrawCalls(), 0u);

    // One more distinct character takes the first cell filled this frame.
    const std::vector<uint16_t> more = FaceCharacters(*font, cells + 1);
    // Both lists start alike, so the character at index cells is the first one without a cell.
    const std::vector<uint16_t> last = {more[cells], 0};
    font->DrawLine(0, 80, last.data(), 0xFFFFFF, 1);
    ASSERT_EQ(DrawCalls(), 1u);
    // Six vertices make the two triangles of a glyph. The batch holds every cell's character and
    // the two repeats, but not yet the new one, whose cell was filled after the flush.
    EXPECT_EQ(device_->CallsStartingWith("DrawPrimitive")[0]->vertices.size(),
              (cells + 2) * 6 * sizeof(VertexPCT));
    // Searches the table directly, because FindGlyph would make the character resident again and
    // hide that it lost its cell.
    const auto first = std::find_if(font->glyphs.begin(), font->glyphs.end(),
                                    [&](const FontGlyph& g) { return g.character == all[0]; });
    EXPECT_EQ(first->x, kGlyphNotResident);

    // In the next frame the reuse needs no flush.
    GraphicsFlush();
    device_->ClearLog();
    VertexBatch_EndFrame();
    // The first character has no cell and takes that of the second, which then takes the third's,
    // and so on. Every cell is thus reused once, each time over ink of the frame before.
    font->DrawLine(0, 0, all.data(), 0xFFFFFF, 1);
    EXPECT_EQ(DrawCalls(), 0u);
}

TEST_F(GlyphCacheTest, InkStaysInsideItsCell)
{
    CFontQB* font = AddFont(24);
    ASSERT_NE(font->cache, nullptr);
    const GlyphCache& cache = *font->cache;
    std::vector<bool> inCell(size_t(cache.textureWidth) * size_t(cache.textureHeight), false);
    // Every cell is in the list, whether filled or not, so the walk from the head marks the whole
    // grid. What stays false is the space around and between the cells.
    for (const GlyphCacheCell* cell = cache.head; cell != nullptr; cell = cell->next)
        for (int32_t y = 0; y < cache.cellHeight; ++y)
            for (int32_t x = 0; x < cache.cellWidth; ++x)
                inCell[size_t(cell->y + y) * size_t(cache.textureWidth) + size_t(cell->x + x)] = true;
    // Every glyph of the face passes through the cache.
    for (const FontGlyph& glyph : std::vector<FontGlyph>(font->glyphs))
        font->FindGlyph(glyph.character);
    const D3DTextureRecord* record = GR_Texture_Get(font->textureId);
    size_t inked = 0;
    for (int32_t y = 0; y < cache.textureHeight; ++y)
        for (int32_t x = 0; x < cache.textureWidth; ++x)
        {
            const uint8_t* pixel = record->pixels + (size_t(y) * record->width + size_t(x)) * 4;
            // The colour is white in every pixel, inked or not, and the glyph's shape is in the
            // alpha alone. The AND gives 255 only when all three bytes are 255.
            ASSERT_EQ(pixel[0] & pixel[1] & pixel[2], 255);
            if (!inCell[size_t(y) * size_t(cache.textureWidth) + size_t(x)])
            {
                ASSERT_EQ(pixel[3], 0) << x << ", " << y;
            }
            inked += pixel[3] != 0;
        }
    // An empty texture would pass the checks above, so some ink has to be there.
    EXPECT_GT(inked, 1000u);
}

// The inked pixels of a face's 'A' made resident at 12 pixels; -1 when the
// face makes no font.
int64_t InkOfA(GameFolders& folders, const facetest::Bytes& face)
{
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before Font_Add reads it.
    std::ofstream(folders.game + "/square.ttf", std::ios::binary)
        .write(reinterpret_cast<const char*>(face.data()), std::streamsize(face.size()));
    CFontQB* font = Font_Data(Font_Add("square.ttf", 12, false, false, 32, 127));
    if (font->cache == nullptr) return -1;
    const FontGlyph* glyph = font->FindGlyph('A');
    const D3DTextureRecord* record = GR_Texture_Get(font->textureId);
    int64_t ink = 0;
    for (int32_t y = 0; y < font->cache->cellHeight; ++y)
        for (int32_t x = 0; x < font->cache->cellWidth; ++x)
            ink += record->pixels[(size_t(glyph->y + y) * record->width + size_t(glyph->x + x)) * 4 + 3] != 0;
    return ink;
}

TEST_F(GlyphCacheTest, AnOutlineLargerThanTheCacheIsLeftUnrenderedAndCostsNothing)
{
    // Four pixels each way at 12 pixels to 16 units: the cell's own size.
    EXPECT_GT(InkOfA(folders_, facetest::SquareFace(6)), 0);
    support::UseFreshChildren();
    // 24000 pixels square from a face of some 350 bytes.
    const facetest::Bytes huge = facetest::SquareFace(16000);
    // At one byte a pixel, 24000 x 24000 would take 576000000 bytes. The limit of 33554432 is far
    // below that, so rendering the outline before dropping it would show.
    constexpr int64_t kMostBytes = int64_t{32} << 20;
    EXPECT_EXIT(support::ExitByPeakGrowth(kMostBytes,
                                          [&]
                                          {
                                              // The result must be exactly 0. A -1 would mean the
                                              // face made no font at all, and then the outline
                                              // would not have been tried.
                                              if (InkOfA(folders_, huge) != 0) _exit(2);
                                          }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(GlyphCacheTest, FailedSetUpsLeaveAFontThatMeasuresNothing)
{
    struct Case
    {
        const char* what;
        const char* file;
        int32_t size;
        const char* logged;
    };
    // The set-up stops at three different points: finding the file, opening it as a face, and
    // sizing the cache.
    const Case cases[] = {
        {"no such file", "nothing.ttf", 20, "FreeType :: unable to find font file nothing.ttf\n"},
        {"not a face", "data.win", 20, "Unable to open font file data.win\n"},
        {"a cache larger than any texture", "face.ttf", 3000, "larger than the largest texture\n"},
    };
    std::ofstream(folders_.game + "/data.win") << "not a face at all";
    const std::vector<uint16_t> text = {'A', 'b', 0};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so a message from the case before cannot satisfy the check.
        ConsoleCapture log(g_RunnerLog);
        const int32_t index = Font_Add(c.file, c.size, false, false, 32, 127);
        EXPECT_TRUE(Font_Exists(index));
        CFontQB* font = Font_Data(index);
        EXPECT_NE(log.text.find(c.logged), std::string::npos) << log.text;
        EXPECT_EQ(font->TextWidth(text.data()), 0);
        EXPECT_EQ(font->textureId, -1);
        EXPECT_EQ(font->GetHeight(), 0);
        font->DrawLine(0, 0, text.data(), 0, 1);
        EXPECT_EQ(DrawCalls(), 0u);
    }
}

} // namespace
