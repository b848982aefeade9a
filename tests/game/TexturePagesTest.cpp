// The texture-page packer: a sprite frame is stored without its fully
// transparent border, but for a pixel of it around the ink, and its entry
// puts the stored part back in place; other
// images are stored whole; images of the same pixels are stored once; and
// what an entry names on its page is the image's pixels.

#include <gtest/gtest.h>

#include <cstdint>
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

} // namespace
