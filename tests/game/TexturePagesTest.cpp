// The texture-page packer: a sprite frame is stored without its fully
// transparent border, but for a pixel of it around the ink, and its entry
// puts the stored part back in place; other
// images are stored whole; images of the same pixels are stored once; what
// an entry names on its page is the image's pixels; and a page's rows are
// filtered only in the ways that are cheap to undo.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/ImageDecode.h"
#include "tools/contentc/Pages.h"

namespace
{

using contentc::Image;
using contentc::PageBuilder;

struct Ink
{
    int left, top, width, height;
};

// A frame transparent but for a block of `ink`, each pixel's colour made from
// its place in the frame, so that a shifted copy reads wrong.
Image FrameWithInk(int width, int height, Ink ink)
{
    Image image{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4, 0)};
    for (int y = ink.top; y < ink.top + ink.height; ++y)
        for (int x = ink.left; x < ink.left + ink.width; ++x)
        {
            uint8_t* p = &image.rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = uint8_t(40 + x), p[1] = uint8_t(90 + y), p[2] = 200, p[3] = uint8_t(128 + x + y);
        }
    return image;
}

// The full frame an entry draws, read back from its decoded page (BGRA) into
// the RGBA of the frame.
Image DrawnFrame(const pack::Game& game, const pack::TexturePageEntry& entry)
{
    const std::vector<uint8_t>& png = game.textures.at(entry.page)->image;
    PngPixels page;
    EXPECT_TRUE(PNG_Decode(png.data(), png.size(), &page));
    Image frame{entry.fullWidth, entry.fullHeight,
                std::vector<uint8_t>(size_t(entry.fullWidth) * entry.fullHeight * 4, 0)};
    for (int y = 0; y < entry.sourceHeight; ++y)
        for (int x = 0; x < entry.sourceWidth; ++x)
        {
            const uint8_t* from = &page.pixels[((size_t(entry.sourceY) + size_t(y)) * page.width +
                                                size_t(entry.sourceX) + size_t(x)) *
                                               4];
            uint8_t* to = &frame.rgba[((size_t(entry.targetY) + size_t(y)) * size_t(frame.width) +
                                       size_t(entry.targetX) + size_t(x)) *
                                      4];
            to[0] = from[2], to[1] = from[1], to[2] = from[0], to[3] = from[3];
        }
    return frame;
}

uint32_t BigEndianWord(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The filter type that starts each row of an 8-bit RGBA PNG, from its
// inflated image data.
std::vector<uint8_t> RowFilters(const std::vector<uint8_t>& png)
{
    constexpr size_t kSignatureSize = 8, kChunkHeaderSize = 8, kChunkCrcSize = 4;
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> compressed;
    for (size_t at = kSignatureSize; at + kChunkHeaderSize <= png.size();)
    {
        const uint32_t length = BigEndianWord(&png[at]);
        if (length > png.size() - at - kChunkHeaderSize) break;
        const uint8_t* data = &png[at + kChunkHeaderSize];
        if (std::memcmp(&png[at + 4], "IHDR", 4) == 0)
            width = BigEndianWord(data), height = BigEndianWord(data + 4);
        if (std::memcmp(&png[at + 4], "IDAT", 4) == 0)
            compressed.insert(compressed.end(), data, data + length);
        at += kChunkHeaderSize + length + kChunkCrcSize;
    }
    const size_t rowBytes = 1 + size_t(width) * 4;
    std::vector<uint8_t> rows(rowBytes * height);
    uLongf inflated = uLongf(rows.size());
    EXPECT_EQ(uncompress(rows.data(), &inflated, compressed.data(), uLong(compressed.size())), Z_OK);
    EXPECT_EQ(inflated, rows.size());
    std::vector<uint8_t> filters;
    for (size_t row = 0; row < height; ++row)
        filters.push_back(rows[row * rowBytes]);
    return filters;
}

struct TrimCase
{
    const char* name;
    int width, height;
    Ink ink;
    Ink stored; // the part the entry keeps, inside the frame: the ink and a pixel around it
};

TEST(TexturePages, SpriteFramesKeepOnlyTheirInkAndDrawWhereTheyDid)
{
    const TrimCase cases[] = {
        {"ink inside a wide border", 12, 9, {3, 2, 5, 4}, {2, 1, 7, 6}},
        {"ink inside a border of one pixel", 7, 6, {1, 1, 5, 4}, {0, 0, 7, 6}},
        {"ink to every edge", 6, 5, {0, 0, 6, 5}, {0, 0, 6, 5}},
        {"ink in a corner", 10, 10, {9, 9, 1, 1}, {8, 8, 2, 2}},
        {"no ink at all", 7, 4, {0, 0, 0, 0}, {0, 0, 1, 1}},
    };
    PageBuilder pages;
    std::vector<Image> frames;
    for (const TrimCase& c : cases)
    {
        frames.push_back(FrameWithInk(c.width, c.height, c.ink));
        pages.AddTrimmed(frames.back(), c.name);
    }
    pack::Game game;
    pages.Build(game);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const TrimCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const pack::TexturePageEntry& entry = game.texturePageEntries.at(i).value();
        EXPECT_EQ(entry.targetX, c.stored.left);
        EXPECT_EQ(entry.targetY, c.stored.top);
        EXPECT_EQ(entry.sourceWidth, c.stored.width);
        EXPECT_EQ(entry.sourceHeight, c.stored.height);
        EXPECT_EQ(entry.targetWidth, entry.sourceWidth);
        EXPECT_EQ(entry.targetHeight, entry.sourceHeight);
        EXPECT_EQ(entry.fullWidth, c.width);
        EXPECT_EQ(entry.fullHeight, c.height);
        EXPECT_EQ(DrawnFrame(game, entry).rgba, frames[i].rgba);
    }
}

TEST(TexturePages, OtherImagesAreStoredWhole)
{
    PageBuilder pages;
    const Image image = FrameWithInk(9, 6, {2, 2, 3, 2});
    pages.Add(image, "a background");
    pack::Game game;
    pages.Build(game);
    const pack::TexturePageEntry& entry = game.texturePageEntries.at(0).value();
    EXPECT_EQ(entry.targetX, 0);
    EXPECT_EQ(entry.targetY, 0);
    EXPECT_EQ(entry.sourceWidth, 9);
    EXPECT_EQ(entry.sourceHeight, 6);
    EXPECT_EQ(DrawnFrame(game, entry).rgba, image.rgba);
}

TEST(TexturePages, ImagesOfTheSamePixelsShareTheirPlaceButNotTheirOffset)
{
    PageBuilder pages;
    // The same ink at two places of two frames, and a frame that differs.
    const Image first = FrameWithInk(20, 20, {4, 4, 6, 6});
    Image second = FrameWithInk(20, 20, {10, 12, 6, 6});
    const Image other = FrameWithInk(20, 20, {4, 4, 6, 5});
    // Moved, the colours made from the place differ: copy the first's ink.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            for (int k = 0; k < 4; ++k)
                second.rgba[(size_t(12 + y) * 20 + size_t(10 + x)) * 4 + size_t(k)] =
                    first.rgba[(size_t(4 + y) * 20 + size_t(4 + x)) * 4 + size_t(k)];
    pages.AddTrimmed(first, "first");
    pages.AddTrimmed(second, "second");
    pages.AddTrimmed(other, "other");
    pack::Game game;
    pages.Build(game);
    const pack::TexturePageEntry& a = game.texturePageEntries.at(0).value();
    const pack::TexturePageEntry& b = game.texturePageEntries.at(1).value();
    const pack::TexturePageEntry& c = game.texturePageEntries.at(2).value();
    EXPECT_EQ(a.page, b.page);
    EXPECT_EQ(a.sourceX, b.sourceX);
    EXPECT_EQ(a.sourceY, b.sourceY);
    EXPECT_EQ(b.targetX, 9);
    EXPECT_EQ(b.targetY, 11);
    EXPECT_FALSE(a.page == c.page && a.sourceX == c.sourceX && a.sourceY == c.sourceY);
    EXPECT_EQ(DrawnFrame(game, a).rgba, first.rgba);
    EXPECT_EQ(DrawnFrame(game, b).rgba, second.rgba);
    EXPECT_EQ(DrawnFrame(game, c).rgba, other.rgba);
}

TEST(TexturePages, PageRowsAreFilteredOnlyByTheirLeftOrUpperNeighbour)
{
    // Colours that change evenly across and down a frame: the filters that
    // predict from both neighbours would fit them best.
    PageBuilder pages;
    pages.Add(FrameWithInk(60, 50, {0, 0, 60, 50}), "an even slope");
    pack::Game game;
    pages.Build(game);
    ASSERT_EQ(game.textures.size(), 1u);
    constexpr uint8_t kUpper = 2; // the PNG filter types: 0 none, 1 left, 2 upper, 3 average, 4 Paeth
    const std::vector<uint8_t> filters = RowFilters(game.textures[0]->image);
    ASSERT_FALSE(filters.empty());
    for (size_t row = 0; row < filters.size(); ++row)
        EXPECT_LE(filters[row], kUpper) << "row " << row << " filter " << int(filters[row]);
}

} // namespace
