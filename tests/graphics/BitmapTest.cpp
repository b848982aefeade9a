/*
 * Checks the two bitmap classes and the loader against small images whose bytes are worked out by
 * hand. TBitmap is filled from BMP data, a stream or its setters, and hands out its storage
 * through Lock; CBitmap32 is built from such a bitmap, from colours or from another CBitmap32, and
 * holds 32-bit words. Frames, bitmaps and bounds arrays handed out as pointers belong to the test,
 * which must release them. Channel order matters throughout: 24-bit pixels are stored blue first,
 * while a word reads as 0xAARRGGBB.
 */
#include "graphics/Bitmap.h"

#include <gtest/gtest.h>

#include <cstring>

#include "assets/ImageFixtures.h"
#include "core/MemoryManager.h"
#include "data/Stream.h"

namespace
{

using fixtures::Bytes;

TEST(BitmapTest, ReadsBmpRowsTopFirstWithPadding)
{
    // 3 x 2 at 24 bits: rows of 9 bytes padded to 12 in the file.
    Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    Bytes file = fixtures::EncodeBmp(3, 2, 24, pixels);
    TBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromMemory(file.data(), file.size()));
    EXPECT_EQ(bitmap.GetWidth(), 3);
    EXPECT_EQ(bitmap.GetHeight(), 2);
    EXPECT_EQ(bitmap.GetFormat(), kBitmap24);
    uint8_t* row1 = nullptr;
    int32_t length = 0;
    bitmap.Lock(1, &row1, &length);
    // The row length includes the file's padding: 9 bytes of pixels rounded up to 12.
    EXPECT_EQ(length, 12);
    // Row 1 is the second row given to the encoder, values 10 to 18, although BMP files store the
    // bottom row first.
    EXPECT_EQ(row1[0], 10);
    std::vector<uint32_t> words;
    ASSERT_TRUE(bitmap.ToPixels32(&words));
    EXPECT_EQ(words[0], 0xFF030201u);
    // Word 5 is pixel (2, 1), bytes 16, 17, 18, which are 0x10, 0x11, 0x12 in blue, green, red
    // order. Alpha is filled in as 0xFF.
    EXPECT_EQ(words[5], 0xFF121110u);
}

TEST(BitmapTest, LoadsFromAStreamUnlessItIsAtItsEnd)
{
    Bytes file = fixtures::EncodeBmp(1, 1, 24, {1, 2, 3});
    CStream stream;
    stream.Write(file.data(), int64_t(file.size()));
    TBitmap bitmap;
    bitmap.LoadFromStream(&stream); // the position is at the end: nothing to read
    // A null Lock shows that no pixels were loaded.
    EXPECT_EQ(bitmap.Lock(0, nullptr, nullptr), nullptr);
    // Writing left the position after the last byte, so it has to be rewound before loading.
    stream.SetPosition(0);
    bitmap.LoadFromStream(&stream);
    ASSERT_EQ(bitmap.GetWidth(), 1);
    EXPECT_EQ(bitmap.Lock(0, nullptr, nullptr)[2], 3);
}

TEST(BitmapTest, EightBitBmpExpandsThroughItsPalette)
{
    Bytes palette = {10, 20, 30, 0, 40, 50, 60, 0};
    Bytes file = fixtures::EncodeBmp(2, 1, 8, {1, 7}, palette); // index 7 lies past the palette
    TBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromMemory(file.data(), file.size()));
    EXPECT_EQ(bitmap.GetFormat(), kBitmap32);
    std::vector<uint32_t> words;
    ASSERT_TRUE(bitmap.ToPixels32(&words));
    // Palette entries are blue, green, red and a spare byte. Index 1 is 40, 50, 60, or 0x28, 0x32,
    // 0x3C, which makes 0xFF3C3228.
    EXPECT_EQ(words[0], 0xFF3C3228u);
    // An index past the palette reads as opaque black and does not fail the load.
    EXPECT_EQ(words[1], 0xFF000000u);
}

TEST(BitmapTest, RefusesDataItCannotHold)
{
    // A valid 4 x 4 file at 32 bits with 64 bytes of pixels; most cases below spoil a single thing
    // in a copy of it.
    Bytes good = fixtures::EncodeBmp(4, 4, 32, Bytes(64, 7));
    struct Case
    {
        const char* name;
        Bytes data;
    };
    Bytes wrongSignature = good;
    wrongSignature[0] = 'X';
    Bytes shortPixels(good.begin(), good.end() - 1);
    Bytes compressed = good;
    // Byte 30 starts the compression field of the BMP header, where 0 means uncompressed.
    compressed[30] = 1;
    Bytes hugeWidth = good;
    // Width is stored at byte 18, height at 22 and the offset of the pixels at 10.
    fixtures::PutU32(hugeWidth, 18, 0x7FFFFFFF);
    Bytes negativeHeight = good;
    fixtures::PutU32(negativeHeight, 22, uint32_t(-4));
    Bytes offsetPastEnd = good;
    // An offset this large wraps if the 64 pixel bytes are added in 32 bits: 0xFFFFFFF0 + 64 gives
    // 0x30, which would look like a valid end.
    fixtures::PutU32(offsetPastEnd, 10, 0xFFFFFFF0u);
    // 8 bits a pixel with the rows right after the headers: no palette at all.
    Bytes noPalette = fixtures::EncodeBmp(4, 4, 8, Bytes(16, 1));
    Bytes partEntry = fixtures::EncodeBmp(4, 4, 8, Bytes(16, 0), {1, 2, 3}); // three bytes of one entry
    const Case cases[] = {{"signature", wrongSignature},
                          {"short", shortPixels},
                          {"compressed", compressed},
                          {"huge width", hugeWidth},
                          {"negative height", negativeHeight},
                          {"offset", offsetPastEnd},
                          {"empty", {}},
                          {"8-bit without a palette", noPalette},
                          {"8-bit with part of an entry", partEntry},
                          {"signature alone", {'B', 'M'}}};
    for (const Case& c : cases)
    {
        TBitmap bitmap;
        EXPECT_FALSE(bitmap.LoadFromMemory(c.data.data(), c.data.size())) << c.name;
        // A refused load must leave the bitmap without storage.
        EXPECT_EQ(bitmap.Lock(0, nullptr, nullptr), nullptr) << c.name;
    }
}

TEST(BitmapTest, LoaderHandsOutCopiesOfItsOneFrame)
{
    const uint32_t pixels[2] = {0x11223344u, 0x55667788u};
    BitmapLoader* loader = BitmapLoader_Create(pixels, 2, 1);
    EXPECT_FALSE(loader->IsMultiFrame());
    EXPECT_EQ(loader->GetFrameCount(), 1);
    // Frame numbers start at 0, so 1 is already past the only frame and gives null.
    EXPECT_EQ(loader->GetFrame(1), nullptr);
    IBitmap* frame = loader->GetFrame(0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetWidth(), 2);
    EXPECT_EQ(frame->GetFormat(), kBitmap32);
    uint8_t* row = frame->Lock(0, nullptr, nullptr);
    EXPECT_EQ(std::memcmp(row, pixels, 8), 0);
    TBitmap copy;
    copy.Assign(frame);
    EXPECT_EQ(std::memcmp(copy.Lock(0, nullptr, nullptr), pixels, 8), 0);
    // The frame is destroyed apart from the loader, since it is a copy owned by the caller.
    frame->Destroy();
    loader->Destroy();
}

TEST(BitmapTest, LockMakesClearedStorageOfTheRowLength)
{
    TBitmap bitmap;
    bitmap.SetFormat(kBitmap24);
    bitmap.SetWidth(5);
    bitmap.SetHeight(2);
    uint8_t* row = nullptr;
    int32_t length = 0;
    uint8_t* first = bitmap.Lock(1, &row, &length);
    ASSERT_NE(first, nullptr);
    // Storage made by Lock is not padded: 5 pixels of 3 bytes give 15, unlike the rows of a loaded
    // BMP.
    EXPECT_EQ(length, 15);
    // The return value is the start of the storage whichever row is asked for; the row itself
    // comes back through the pointer argument.
    EXPECT_EQ(row, first + 15);
    // Byte 29 is the last of the two 15-byte rows.
    EXPECT_EQ(first[29], 0);
}

// A 24-bit bitmap of w x h pixels given as 0xRRGGBB words.
TBitmap* Make24(int32_t w, int32_t h, const std::vector<uint32_t>& rgb)
{
    // The caller has to call Destroy on the result.
    TBitmap* bitmap = TBitmap_Create();
    bitmap->SetFormat(kBitmap24);
    bitmap->SetWidth(w);
    bitmap->SetHeight(h);
    // One pointer can run through all the rows because they have no padding. It writes three bytes
    // for each word, so rgb must hold exactly w * h of them.
    uint8_t* p = bitmap->Lock(0, nullptr, nullptr);
    for (uint32_t c : rgb)
        *p++ = uint8_t(c), *p++ = uint8_t(c >> 8), *p++ = uint8_t(c >> 16);
    return bitmap;
}

uint32_t Pixel(const CBitmap32& b, int x, int y)
{
    return b.GetData()->pixels[y * b.GetWidth() + x];
}

TEST(Bitmap32Test, MadeFromBitmapsWithAndWithoutKeying)
{
    // The top row is 112233, green, green and the bottom row is green, 445566, green, which leaves
    // just two pixels that are not the key colour.
    TBitmap* source = Make24(3, 2, {0x112233, 0x00FF00, 0x00FF00, 0x00FF00, 0x445566, 0x00FF00});
    CBitmap32 plain(source, false, false);
    ASSERT_TRUE(plain.IsValid());
    EXPECT_EQ(Pixel(plain, 0, 0), 0xFF112233u);
    EXPECT_EQ(Pixel(plain, 2, 1), 0xFF00FF00u);
    // Keyed on the bottom-left green: green pixels lose their alpha and take a neighbour's colour.
    CBitmap32 keyed(source, true, false);
    EXPECT_EQ(Pixel(keyed, 0, 0), 0xFF112233u);
    EXPECT_EQ(Pixel(keyed, 1, 0), 0x00112233u); // left neighbour
    EXPECT_EQ(Pixel(keyed, 2, 0), 0x00FF00u);   // no opaque neighbour: keeps its colour
    EXPECT_EQ(Pixel(keyed, 0, 1), 0x00445566u); // right comes before above
    EXPECT_EQ(Pixel(keyed, 2, 1), 0x00445566u); // left
    // Smoothing: each opaque pixel loses 32 for every transparent pixel around it.
    CBitmap32 smooth(source, true, true);
    // Neighbours include diagonals, but places outside the image do not count. Pixel (0, 0) has
    // two transparent neighbours, giving 255 - 64 = 191; pixel (1, 1) has four, giving 127.
    EXPECT_EQ(Pixel(smooth, 0, 0) >> 24, 255u - 2 * 32);
    EXPECT_EQ(Pixel(smooth, 1, 1) >> 24, 255u - 4 * 32);
    // The raw form takes 32-bit bitmaps only.
    EXPECT_FALSE(CBitmap32(source, false, false, true).IsValid());
    // Relabelling the same bitmap as 8-bit is enough to have it refused.
    source->SetFormat(kBitmap8);
    EXPECT_FALSE(CBitmap32(source, false, false).IsValid());
    source->Destroy();
    EXPECT_FALSE(CBitmap32(nullptr, false, false).IsValid());
}

TEST(Bitmap32Test, RawKeepsAlphaAndToTBitmapWritesRedFirst)
{
    const uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    BitmapLoader* loader = BitmapLoader_Create(pixels, 2, 1);
    IBitmap* frame = loader->GetFrame(0);
    CBitmap32 raw(frame, false, false, true);
    // The bytes 1, 2, 3, 4 form a little-endian word, so 4 becomes the alpha. Without the raw flag
    // the alpha is replaced by 0xFF, as the next case shows.
    EXPECT_EQ(Pixel(raw, 0, 0), 0x04030201u);
    CBitmap32 forced(frame, false, false, false);
    EXPECT_EQ(Pixel(forced, 0, 0), 0xFF030201u);
    TBitmap* back = raw.ToTBitmap();
    ASSERT_NE(back, nullptr);
    // Bytes 0 and 2 of each pixel change places while green and alpha stay put.
    const uint8_t expected[8] = {3, 2, 1, 4, 7, 6, 5, 8};
    EXPECT_EQ(std::memcmp(back->Lock(0, nullptr, nullptr), expected, 8), 0);
    back->Destroy();
    frame->Destroy();
    loader->Destroy();
    EXPECT_EQ(CBitmap32().ToTBitmap(), nullptr);
}

TEST(Bitmap32Test, SolidGradientsAndParts)
{
    // A size of 0 x 0 is raised to 1 x 1. Script colours keep red in the low byte, so 0x3020F0
    // becomes red F0, green 20, blue 30.
    CBitmap32 solid(0, 0, 0x3020F0); // script colour: red 0xF0
    ASSERT_EQ(solid.GetWidth(), 1);
    EXPECT_EQ(Pixel(solid, 0, 0), 0xFFF02030u);
    CBitmap32 vertical(1, 4, 0x000000, 0xFFFFFF, 1);
    // Row y is y / 4 of the way to white: 63.75, 127.5 and 191.25 round to 64, 128 and 191. The
    // last row therefore stops short of the second colour.
    const uint32_t rows[4] = {0, 64, 128, 191};
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(Pixel(vertical, 0, y), 0xFF000000u | rows[y] * 0x010101u) << y;
    CBitmap32 unknown(2, 2, 0xFFFFFF, 0xFFFFFF, 9);
    // An unknown gradient kind gives opaque black, even with both colours white.
    EXPECT_EQ(Pixel(unknown, 1, 1), 0xFF000000u);
    CBitmap32 ellipse(4, 4, 0x000000, 0xFFFFFF, 3);
    EXPECT_EQ(Pixel(ellipse, 0, 0), 0xFF000000u);
    EXPECT_EQ(Pixel(ellipse, 2, 2), 0xFF808080u);
    // Takes rows 2 and 3 of the gradient, grey 128 and 191, or 0x80 and 0xBF.
    CBitmap32 part(vertical, 0, 2, 1, 2);
    ASSERT_TRUE(part.IsValid());
    EXPECT_EQ(Pixel(part, 0, 0), 0xFF808080u);
    // Two rows from row 3 would need a row 4, and a part that does not fit is refused, not
    // clipped.
    EXPECT_FALSE(CBitmap32(vertical, 0, 3, 1, 2).IsValid());
    CBitmap32 copy(part);
    EXPECT_EQ(Pixel(copy, 0, 1), 0xFFBFBFBFu);
    EXPECT_EQ(Colour_MergeBGR(0, 0xFF, 0.5), 128u); // 127.5 rounds to even
    EXPECT_EQ(Colour_MergeBGR(0, 0x05, 0.5), 2u);   // 2.5 rounds to even
}

TEST(Bitmap32Test, ResizeAlphaAndBounds)
{
    TBitmap* source = Make24(2, 2, {0x000001, 0x000002, 0x000003, 0x000004});
    CBitmap32 image(source, false, false);
    source->Destroy();
    image.Resize(2, 2);
    EXPECT_EQ(image.GetWidth(), 2);
    image.Resize(4, 4);
    // Doubling repeats source pixels without blending: (1, 1) comes from (0, 0) and (3, 2) from
    // (1, 1).
    EXPECT_EQ(Pixel(image, 1, 1), 0xFF000001u);
    EXPECT_EQ(Pixel(image, 3, 2), 0xFF000004u);
    // The size is in bytes: 4 x 4 pixels of 4 bytes each.
    EXPECT_EQ(image.GetData()->size, 64);
    CBitmap32 white(4, 4, 0xFFFFFF), black(4, 4, 0x000000);
    image.SetAlphaFromBitmap(&white);
    EXPECT_EQ(Pixel(image, 0, 0), 0xFF000001u);
    image.SetAlphaFromBitmap(&black);
    // Black removes the alpha but leaves the colour bits in place.
    EXPECT_EQ(Pixel(image, 3, 3), 0x00000004u);
    int32_t* bounds = image.GetOpaqueBounds();
    // The order is left, top, right, bottom. With no opaque pixel the box is inverted, with the
    // minimums at width - 1 and height - 1 and the maximums at 0, so left greater than right means
    // empty here.
    EXPECT_EQ(std::vector<int32_t>(bounds, bounds + 4), (std::vector<int32_t>{3, 3, 0, 0}));
    MemoryManager::Free(bounds);
    CBitmap32 spot(5, 5, 0);
    spot.SetAlphaFromBitmap(&spot); // black: fully transparent
    // Makes the single pixel (1, 2) opaque, so the bounds shrink to that point with inclusive
    // edges.
    const_cast<uint32_t*>(spot.GetData()->pixels)[2 * 5 + 1] |= 0xFF000000u;
    bounds = spot.GetOpaqueBounds();
    EXPECT_EQ(std::vector<int32_t>(bounds, bounds + 4), (std::vector<int32_t>{1, 2, 1, 2}));
    MemoryManager::Free(bounds);
    // A bitmap without pixels still returns an allocated array, all zeros, which has to be freed
    // like the others.
    bounds = CBitmap32().GetOpaqueBounds();
    EXPECT_EQ(std::vector<int32_t>(bounds, bounds + 4), (std::vector<int32_t>{0, 0, 0, 0}));
    MemoryManager::Free(bounds);
}

} // namespace
