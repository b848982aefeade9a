// The TXTR chunk on the recording device: a texture per page, the page
// entries given their page's texture id, and the same container read a
// second time (as after a change of game) giving the same pixels and ids,
// since nothing is written into its bytes. Damaged offsets, and stored
// images that stick out of their page, fail the chunk.

#include "graphics/TexturePages.h"

#include <gtest/gtest.h>
#include <png.h>

#include <functional>
#include <string>
#include <vector>

#include "assets/ImageFixtures.h"
#include "core/Console.h"
#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/graphics/TextureTestSupport.h"
#include "tests/support/CapturingConsole.h"
#include "tools/pack/GameData.h"

namespace
{

using texturetest::RawBlock;
using texturetest::TexturePixels;

std::vector<uint8_t> PagesGame(std::vector<uint16_t> pageIndices)
{
    pack::Game game;
    game.textures = {pack::Texture{0, RawBlock(2, 1, 0, {0x11, 0x22, 0x33, 0xFF})}, std::nullopt,
                     pack::Texture{0, RawBlock(1, 1, 1, {0x34, 0x12})}};
    for (uint16_t page : pageIndices)
        game.texturePageEntries.push_back(
            pack::TexturePageEntry{.sourceY = 1, .sourceWidth = 1, .page = page});
    game.texturePageEntries.push_back(std::nullopt);
    return pack::PackGame(game);
}

class TexturePagesTest : public graphicstest::RecordingDeviceTest
{
  protected:
    void TearDown() override
    {
        TexturePageEntries_Free();
        RecordingDeviceTest::TearDown();
    }

    ChunkData Chunk(const char* tag)
    {
        pack::ChunkSpan span = *pack::FindChunk(bytes_, tag);
        return *ChunkData_Make(bytes_.data(), bytes_.size(), span.offset, span.size);
    }
    // Both chunks as the chunk walk reads them, after `taken` textures exist.
    bool Load(int taken = 0)
    {
        for (int i = 0; i < taken; ++i)
            GR_Texture_Create(1, 1, false);
        return TexturePageEntries_Load(Chunk("TPAG")) && TXTR_Load(Chunk("TXTR"), &pages_);
    }
    TexturePageEntry* Entry(size_t slot)
    {
        const uint32_t offset =
            pack::GetU32At(bytes_, pack::FindChunk(bytes_, "TPAG")->offset + 4 + slot * 4);
        return TexturePageEntry_At(offset);
    }

    std::vector<uint8_t> bytes_;
    std::vector<int32_t> pages_;
};

TEST_F(TexturePagesTest, EachPageBecomesATextureAndEachEntryNamesIt)
{
    bytes_ = PagesGame({0, 2, 3, 0xFFFF});
    ConsoleCapture log(g_RunnerLog);
    ASSERT_TRUE(Load(3));
    EXPECT_EQ(pages_, (std::vector<int32_t>{3, -1, 4}));
    EXPECT_EQ(TexturePixels(GR_Texture_Get(3)), (std::vector<uint32_t>{0xFF112233u, 0xFF112233u}));
    EXPECT_EQ(GR_Texture_Entry(3)->width, 2);
    EXPECT_EQ(Entry(0)->texture, 3);
    EXPECT_EQ(Entry(0)->sourceY, 1);
    EXPECT_EQ(Entry(1)->texture, 4);
    // A page index equal to the page count, or below 0, stays and is named.
    EXPECT_EQ(Entry(2)->texture, 3);
    EXPECT_EQ(Entry(3)->texture, -1);
    EXPECT_EQ(Entry(4), nullptr);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"what!!!!\n", "what!!!!\n"}));
}

TEST_F(TexturePagesTest, TheSameContainerReadAgainGivesTheSamePixelsAndIds)
{
    bytes_ = PagesGame({0, 2});
    const std::vector<uint8_t> original = bytes_;
    ConsoleCapture log(g_RunnerLog);
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE("pass " + std::to_string(pass));
        GR_Texture_ClearTable();
        TexturePageEntries_Free();
        ASSERT_TRUE(Load(3));
        EXPECT_EQ(TexturePixels(GR_Texture_Get(3)), (std::vector<uint32_t>{0xFF112233u, 0xFF112233u}));
        EXPECT_EQ(Entry(0)->texture, 3);
        EXPECT_EQ(Entry(1)->texture, 4);
    }
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(bytes_, original);
}

// PNG pages are decoded beside the making of the textures, yet every page,
// PNG or RAW, gets its id in page order, a PNG page its decoded pixels and a
// damaged one its log line and a record with no texture, as one by one.
TEST_F(TexturePagesTest, PngPagesAmongOthersKeepTheirOrderPixelsAndFailures)
{
    const fixtures::Bytes first =
        fixtures::EncodePng(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {10, 20, 30, 40, 200, 100, 50, 255});
    fixtures::Bytes damaged = fixtures::EncodePng(4, 4, PNG_COLOR_TYPE_RGB_ALPHA, 8, fixtures::Bytes(64, 9));
    damaged.erase(damaged.end() - 20, damaged.end());
    const fixtures::Bytes last = fixtures::EncodePng(1, 2, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6});
    pack::Game game;
    game.textures = {pack::Texture{0, first}, pack::Texture{0, RawBlock(1, 1, 0, {0x11, 0x22, 0x33, 0xFF})},
                     pack::Texture{0, damaged}, std::nullopt, pack::Texture{0, last}};
    game.texturePageEntries.push_back(pack::TexturePageEntry{.sourceWidth = 1, .page = 4});
    bytes_ = pack::PackGame(game);
    ConsoleCapture log(g_RunnerLog);
    ASSERT_TRUE(Load(1));
    EXPECT_EQ(pages_, (std::vector<int32_t>{1, 2, 3, -1, 4}));
    EXPECT_EQ(TexturePixels(GR_Texture_Get(1)), (std::vector<uint32_t>{0x280A141Eu, 0xFFC86432u}));
    EXPECT_EQ(GR_Texture_Entry(1)->width, 2);
    EXPECT_EQ(TexturePixels(GR_Texture_Get(2)).at(0), 0xFF112233u);
    ASSERT_NE(GR_Texture_Get(3), nullptr);
    EXPECT_EQ(GR_Texture_Get(3)->texture, nullptr);
    EXPECT_EQ(GR_Texture_Entry(3)->width, 0);
    EXPECT_EQ(TexturePixels(GR_Texture_Get(4)), (std::vector<uint32_t>{0xFF010203u, 0xFF040506u}));
    EXPECT_EQ(Entry(0)->texture, 4);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"ReadPNG :: a PNG error occured"}));
}

// PNG pages share one decode buffer, yet each page, smaller or larger than the
// one before it, gets its own pixels and nothing the page before it left.
TEST_F(TexturePagesTest, PngPagesOfChangingSizesEachGetTheirOwnPixels)
{
    struct Page
    {
        int width, height;
        uint8_t seed;
    };
    const Page sizes[] = {{8, 8, 1}, {3, 2, 50}, {2, 5, 90}, {9, 9, 130}};
    pack::Game game;
    std::vector<std::vector<uint32_t>> expected;
    for (const Page& page : sizes)
    {
        fixtures::Bytes samples(size_t(page.width) * size_t(page.height) * 4);
        std::vector<uint32_t> pixels;
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = uint8_t(page.seed + i * 7);
        for (size_t i = 0; i < samples.size(); i += 4)
            pixels.push_back(uint32_t(samples[i + 3]) << 24 | uint32_t(samples[i]) << 16 |
                             uint32_t(samples[i + 1]) << 8 | samples[i + 2]);
        game.textures.push_back(pack::Texture{
            0, fixtures::EncodePng(page.width, page.height, PNG_COLOR_TYPE_RGB_ALPHA, 8, samples)});
        expected.push_back(pixels);
    }
    bytes_ = pack::PackGame(game);
    ASSERT_TRUE(Load());
    ASSERT_EQ(pages_.size(), expected.size());
    for (size_t page = 0; page < expected.size(); ++page)
        EXPECT_EQ(TexturePixels(GR_Texture_Get(pages_[page])), expected[page]) << "page " << page;
}

// A page record holds no image length: its image is read no further than
// the chunk's size past its start, nor past the container's end.
TEST_F(TexturePagesTest, APageImageIsReadNoFurtherThanTheChunkSizeOrTheContainerEnd)
{
    struct Case
    {
        const char* what;
        bool chunkHoldsTheImage; // else the chunk ends after the page record
        size_t pixelBytes;       // of the 2 x 1 RAW block's 8
        bool made;
    };
    const Case cases[] = {
        {"chunk and container hold it", true, 8, true},
        {"the chunk's size is shorter than the image", false, 8, false},
        {"the container ends inside the image", true, 4, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // "TXTR", size | count 1, record at 16 | flags, image at 24 | RAW block
        bytes_ = {'T', 'X', 'T', 'R', 0, 0, 0, 0};
        bytes_.resize(24);
        pack::PutU32At(bytes_, 8, 1);
        pack::PutU32At(bytes_, 12, 16);
        pack::PutU32At(bytes_, 20, 24);
        std::vector<uint8_t> raw = RawBlock(2, 1, 0, {1, 2, 3, 4});
        raw.resize(kRawImageHeaderSize + c.pixelBytes);
        bytes_.insert(bytes_.end(), raw.begin(), raw.end());
        const size_t chunkSize = c.chunkHoldsTheImage ? bytes_.size() - 8 : 16;
        pack::PutU32At(bytes_, 4, uint32_t(chunkSize));
        ASSERT_TRUE(TXTR_Load(*ChunkData_Make(bytes_.data(), bytes_.size(), 8, chunkSize), &pages_));
        ASSERT_EQ(pages_.size(), 1u);
        EXPECT_TRUE(GR_Texture_Exists(pages_[0]));
        EXPECT_EQ(GR_Texture_Get(pages_[0]) != nullptr, c.made);
        GR_Texture_ClearTable();
    }
}

TEST_F(TexturePagesTest, OffsetsOutsideTheirBoundsFailTheChunk)
{
    struct Damage
    {
        const char* what;
        const char* tag;
        std::function<void(std::vector<uint8_t>&, size_t chunk)> apply;
    };
    const Damage damages[] = {
        {"page count past the chunk", "TXTR", [](auto& b, size_t at) { pack::PutU32At(b, at, 0x40000000); }},
        {"page record before the chunk", "TXTR", [](auto& b, size_t at) { pack::PutU32At(b, at + 4, 8); }},
        {"page record past the chunk", "TXTR",
         [](auto& b, size_t at) { pack::PutU32At(b, at + 4, uint32_t(b.size() - 4)); }},
        {"image past the container", "TXTR",
         [](auto& b, size_t at)
         { pack::PutU32At(b, pack::GetU32At(b, at + 4) + 4, uint32_t(b.size() + 1)); }},
        {"entry count past the chunk", "TPAG", [](auto& b, size_t at) { pack::PutU32At(b, at, 0x40000000); }},
        {"entry past the chunk", "TPAG",
         [](auto& b, size_t at) { pack::PutU32At(b, at + 4, uint32_t(b.size() - 8)); }},
        {"stored image past its page's right edge", "TPAG",
         [](auto& b, size_t at) { pack::PutU32At(b, pack::GetU32At(b, at + 4), 2); }},
    };
    for (const Damage& damage : damages)
    {
        SCOPED_TRACE(damage.what);
        bytes_ = PagesGame({0});
        damage.apply(bytes_, pack::FindChunk(bytes_, damage.tag)->offset);
        EXPECT_FALSE(Load());
        GR_Texture_ClearTable();
    }
}

} // namespace
