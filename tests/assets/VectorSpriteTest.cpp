// The vector reader over sprites from the test writer: format versions and
// their count words, refusals of everything that does not fit or indexes
// beyond its list, the sprite's size, masks and radius from the timeline,
// gradient colours and textures, and bitmap items decoded by kind.

#include "assets/VectorSprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zlib.h>

#include "assets/Sprite.h"
#include "support/CapturingConsole.h"
#include "support/PeakMemory.h"
#include "tests/assets/ImageFixtures.h"
#include "tests/assets/VectorSpriteWriter.h"

namespace
{

using namespace vectortest;

// Turns sprite descriptions into bytes with the test writer and feeds them to the reader, to
// CSprite's loader, and to the bitmap and gradient decoders. OneSquare is the usual starting
// point: one red square with a line mesh, one frame and one instance. Tests change the description
// before writing it, or patch single words afterwards, to reach one check at a time. Damage to the
// structure refuses the whole sprite, while a missing reference or an undecodable picture leaves
// only that part empty. The last tests call the decoders directly on hand-made items and
// gradients.
Sprite OneSquare(int32_t version)
{
    Sprite sprite;
    sprite.version = version;
    Shape shape = SolidRectangle(1, {255, 0, 0, 255}, 0, 0, 200, 200);
    shape.lines = {{0, 0, 255, 255}};
    shape.meshes[0].lineStyle = 0;
    shape.meshes[0].line = Rectangle(-10, -10, 210, 210);
    sprite.items = {shape};
    sprite.bounds = {0, 200, 0, 200};
    sprite.frames = {{Instance{}}};
    return sprite;
}

// Reads with the default mask limit. Null means the data was refused, and the reason is copied out
// only for callers that ask for it.
std::unique_ptr<VectorSpriteData> Read(const std::vector<uint8_t>& bytes, std::string* why = nullptr)
{
    std::string error;
    auto data = VectorSprite_Read(bytes.data(), bytes.size(), error);
    if (why != nullptr) *why = error;
    return data;
}

TEST(VectorSpriteReadTest, EachVersionReadsItsOwnCountWords)
{
    struct Case
    {
        int32_t version;
        bool fillFringe, lineFringe;
    };
    // Version 5 adds the fringe of the fill mesh and version 6 that of the line mesh as well. If
    // the reader expected a count word the version lacks, all the words after it would be taken
    // for something else.
    for (const Case c : {Case{4, false, false}, Case{5, true, false}, Case{6, true, true}})
    {
        const auto data = Read(Write(OneSquare(c.version)));
        ASSERT_NE(data, nullptr) << c.version;
        EXPECT_EQ(data->version, c.version);
        const VectorMesh& mesh = data->items[0].subShapes[0].meshes[0];
        // Four corners of x and y make 8 numbers, and two triangles make 6 indexes. The fringe
        // lists checked below hold 8 entries too where the version has them.
        EXPECT_EQ(mesh.fill.vertices.size(), 8u);
        EXPECT_EQ(mesh.fill.triangles.size(), 6u);
        EXPECT_EQ(mesh.line.vertices[0], -10.0f);
        EXPECT_EQ(mesh.fill.fringeEdges.size(), c.fillFringe ? 8u : 0u) << c.version;
        EXPECT_EQ(mesh.line.fringeOffsets.size(), c.lineFringe ? 8u : 0u) << c.version;
        ASSERT_EQ(data->frames.size(), 1u);
        EXPECT_EQ(data->frames[0].instances[0].item, 0);
        // The writer takes red, green, blue, alpha; the reader keeps alpha in the top byte, then
        // red, green and blue.
        EXPECT_EQ(data->items[0].subShapes[0].fillStyles[0].colour, 0xFFFF0000u);
    }
    // A head word without bit 31 is the tables' length alone: version 4.
    const std::vector<uint8_t> bytes = Write(OneSquare(4));
    // Words are stored low byte first, so byte 3 is the top byte of the head word and 0x80 in it
    // is bit 31.
    EXPECT_EQ(bytes[3] & 0x80, 0);
}

// The words of a written sprite, patched at a word index, or cut short.
std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, size_t word, uint32_t value)
{
    // The low byte goes first: 65537 at word 19 becomes 01 00 01 00 at bytes 76 to 79. The vector
    // was passed by value, so the caller's good bytes stay intact for the next case.
    for (int i = 0; i < 4; ++i)
        bytes[word * 4 + size_t(i)] = uint8_t(value >> (8 * i));
    return bytes;
}

TEST(VectorSpriteReadTest, RefusesWhatDoesNotFitOrIndexesBeyondItsList)
{
    // Version 6: head, version, item count (word 2), type, id, 4 bounds,
    // sub-shape count (9), F, C, M (10-12), fill type, colour (13-14), line
    // colour (15), mesh: w0, fill, line, Vf (19), P, Tf (21), Vl, Tl, Ef (24),
    // Of, El, Ol, then 8 fill vertex words (28-35) and the triangles (36-41).
    const std::vector<uint8_t> good = Write(OneSquare(6));
    // The unpatched bytes must read, so that each refusal below comes from the one word that was
    // changed.
    ASSERT_NE(Read(good), nullptr);
    struct Case
    {
        const char* name;
        size_t word;
        uint32_t value;
    };
    // Some counts are chosen so large that turning them into bytes overflows 32 bits: 0x40000000
    // words of 4 bytes are 2^32, which would wrap to 0 and seem to fit. The square has four
    // vertices, so 3 is the last valid index and 4 is the first one beyond the list.
    const Case cases[] = {
        {"item count beyond the words", 2, 100000},
        {"sub-shape count beyond the words", 9, 0xFFFFFFFF},
        {"fill style count beyond the words", 10, 0x40000000},
        {"vertex count above 65536", 19, 65537},
        {"triangle count beyond the words", 21, 0x20000000},
        {"triangle index equal to the vertex count", 36, 4},
        {"fringe edge count beyond the words", 24, 0x7FFFFFFF},
    };
    for (const Case& c : cases)
    {
        std::string why;
        EXPECT_EQ(Read(Patched(good, c.word, c.value), &why), nullptr) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
    // A fill style count read just before the data ends is not taken.
    std::vector<uint8_t> cut = Patched(good, 10, 0xFFFFFFFF);
    // Eleven words are words 0 to 10, so the huge count is the last thing in the data and nothing
    // follows it.
    cut.resize(11 * 4);
    EXPECT_EQ(Read(cut), nullptr);
    // Every shorter prefix is refused, none read past its end.
    for (size_t size = 0; size < good.size(); size += 4)
        EXPECT_EQ(Read(std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(size))), nullptr) << size;
}

TEST(VectorSpriteReadTest, RefusesGradientStopsBitmapPartsAndMaskRunsBeyondTheData)
{
    Sprite gradient = OneSquare(6);
    // The gradient takes the place of the solid fill, which moves the words after the fill type.
    // That is why the layout is given again below.
    std::get<Shape>(gradient.items[0]).fills = {Fill{.type = 2, .stops = {{0, {}}, {255, {}}}}};
    // Fill type at word 13, kind 14, matrix 15-23, stop count 24.
    const std::vector<uint8_t> withStops = Write(gradient);
    ASSERT_NE(Read(withStops), nullptr);
    EXPECT_EQ(Read(Patched(withStops, 24, 0x10000000)), nullptr);

    Sprite bitmap;
    bitmap.items = {Bitmap{.kind = 6, .width = 1, .height = 1, .image = {1, 2, 3, 4}}};
    // Item count 2, type 3, id 4, kind 5, width 6, height 7, sizes 8-10.
    const std::vector<uint8_t> withBitmap = Write(bitmap);
    ASSERT_NE(Read(withBitmap), nullptr);
    // This size is close to 2^32, so adding it to a read position in 32 bits would wrap round to a
    // small number. It has to be compared with what is left.
    EXPECT_EQ(Read(Patched(withBitmap, 8, 0xFFFFFFF0)), nullptr);
    // The last of the three part sizes is checked as well, here with a moderate 64 bytes that the
    // data does not hold.
    EXPECT_EQ(Read(Patched(withBitmap, 10, 64)), nullptr);

    Sprite masked = OneSquare(6);
    masked.maskWidth = 2;
    masked.maskHeight = 2;
    // The top bit of a run byte gives the value and the lower seven bits give the length less one.
    // 0x83 is therefore four set pixels, the whole 2 x 2 mask.
    masked.masks = {{0x83}};
    std::vector<uint8_t> withMask = Write(masked);
    ASSERT_NE(Read(withMask), nullptr);
    // The last mask's byte count is the second word from the end.
    EXPECT_EQ(Read(Patched(withMask, withMask.size() / 4 - 2, 5)), nullptr);
}

TEST(VectorSpriteReadTest, MasksAreHeldToTheFramesTheLimitAndTheDecodeLimit)
{
    struct Case
    {
        const char* name;
        size_t frames, masks;
        int32_t width, height;
        size_t runBytes;
        VectorMaskLimit limit;
        bool reads;
    };
    const VectorMaskLimit largest;
    // Runs of this many bytes a mask bring two masks' data to the 192 KiB
    // that may make the ceiling's 256 MiB.
    constexpr size_t kRuns = 96 << 10;
    // A mask takes one byte a pixel, so 16384 x 16384 is 256 MiB, the whole ceiling, and passes
    // only with 192 KiB of runs behind it. From one byte of runs 8192 x 8192 (64 MiB) still reads
    // and twice that does not. The ceiling holds for all masks together: two of 16384 x 8192 reach
    // it exactly, and one more row in each goes past it. There may be fewer masks than frames but
    // not more, and width and height are each held to the limit on their own.
    const Case cases[] = {
        {"a mask of 8192 x 8192 from a few bytes", 1, 1, 8192, 8192, 1, largest, true},
        {"a mask of 16384 x 8192 from a few bytes", 1, 1, 16384, 8192, 1, largest, false},
        {"one mask of the largest edges from a few bytes", 1, 1, 16384, 16384, 1, largest, false},
        {"one mask of the largest edges with its runs", 1, 1, 16384, 16384, 2 * kRuns, largest, true},
        {"two masks that reach the ceiling together", 2, 2, 16384, 8192, kRuns, largest, true},
        {"two masks a row past the ceiling", 2, 2, 16384, 8193, kRuns, largest, false},
        {"four masks of 16128 x 16256", 4, 4, 16128, 16256, kRuns, largest, false},
        {"forty masks of the largest edges", 40, 40, 16384, 16384, 1, largest, false},
        {"fewer masks than frames", 3, 1, 2, 2, 1, largest, true},
        {"more masks than frames", 1, 2, 2, 2, 1, largest, false},
        {"masks without frames", 0, 1, 2, 2, 1, largest, false},
        {"a mask as large as the record", 1, 1, 3, 2, 1, VectorMaskLimit{3, 2}, true},
        {"a mask wider than the record", 1, 1, 3, 2, 1, VectorMaskLimit{2, 2}, false},
        {"a mask taller than the record", 1, 1, 3, 2, 1, VectorMaskLimit{3, 1}, false},
        {"a mask past the largest edge", 1, 1, 16385, 1, 1, largest, false},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> bytes =
            Write(MaskedFrames(c.frames, c.masks, c.width, c.height, c.runBytes));
        std::string why;
        ConsoleCapture quiet(g_RunnerLog);
        const auto data = VectorSprite_Read(bytes.data(), bytes.size(), why, c.limit);
        // A reason must be given exactly when the data is refused, so an accepted sprite leaves
        // the string empty.
        EXPECT_EQ(data != nullptr, c.reads) << c.name;
        EXPECT_EQ(why.empty(), c.reads) << c.name;
    }
}

TEST(VectorSpriteReadTest, InstancesOfMissingItemsAndStylesOfMissingBitmapsAreKeptEmpty)
{
    Sprite sprite = OneSquare(6);
    Shape& shape = std::get<Shape>(sprite.items[0]);
    shape.fills = {Fill{.type = 3, .bitmapId = 7}};
    // The bitmap goes in front and moves the square to index 1. The shape reference points into
    // this list and is not used after the insertion, which may move the elements.
    sprite.items.insert(sprite.items.begin(),
                        Bitmap{.id = 7, .kind = 6, .width = 1, .height = 1, .image = {0, 0, 0, 0}});
    sprite.items.push_back(OtherItem{});
    // The finished list has three items, 0 to 2, so instance 1 finds the square and instance 3
    // lies beyond the end.
    sprite.frames = {{Instance{.item = 1}, Instance{.item = 3}}};
    const auto data = Read(Write(sprite));
    ASSERT_NE(data, nullptr);
    // The style names the bitmap by its id, 7, and the reader turns that into the position in the
    // item list, 0.
    EXPECT_EQ(data->items[1].subShapes[0].fillStyles[0].bitmapItem, 0);
    // An item of a type that is not kept still holds its place in the list, so the indexes of the
    // items after it stay right.
    EXPECT_EQ(data->items[2].type, kVectorItemEmpty);
    EXPECT_EQ(data->frames[0].instances[0].item, 1);
    EXPECT_EQ(data->frames[0].instances[1].item, -1);
    // A bitmap named before it is written is not found.
    std::swap(sprite.items[0], sprite.items[1]);
    // The swap changes what the instance indexes refer to, so the frames are dropped and only the
    // style's lookup is left to check.
    sprite.frames = {};
    EXPECT_EQ(Read(Write(sprite))->items[0].subShapes[0].fillStyles[0].bitmapItem, -1);
}

TEST(VectorSpriteLoadTest, MasksSetTheSizeAndPrecisionElseTheTimelineDoes)
{
    Sprite sprite = OneSquare(6);
    // Bounds are in twentieths of a pixel. The size of 30.5 x 40.9 pixels is cut to 30 x 40, not
    // rounded.
    sprite.bounds = {0, 30.5f * 20, 0, 40.9f * 20};
    std::vector<uint8_t> bytes = Write(sprite);
    CSprite plain;
    ASSERT_TRUE(plain.LoadVectorCopy(bytes.data(), bytes.size(), 0, 0));
    EXPECT_EQ(plain.kind, SPRITE_KIND_VECTOR);
    EXPECT_EQ(plain.width, 30);
    EXPECT_EQ(plain.height, 40);
    EXPECT_FALSE(plain.precise);
    EXPECT_EQ(plain.frameCount, 1);
    // The far corner (30, 40) from (-1, 0) is sqrt(31² + 40²) = 50.6: truncated, not rounded up.
    CSprite shifted;
    ASSERT_TRUE(shifted.LoadVectorCopy(bytes.data(), bytes.size(), -1, 0));
    EXPECT_EQ(shifted.radius, 50);
    EXPECT_EQ(shifted.xOrigin, -1);

    // The bounds stay as they were, so the size of 3 x 2 checked below must come from the mask.
    sprite.maskWidth = 3;
    sprite.maskHeight = 2;
    // 0x82 is three set pixels, 0x01 two clear ones and 0x80 one set one: 1 1 1 in the first row,
    // 0 0 1 in the second.
    sprite.masks = {{0x82, 0x01, 0x80}};
    bytes = Write(sprite);
    CSprite masked;
    // Cleared beforehand, so the true checked below can only have been set by the load.
    masked.precise = false;
    ASSERT_TRUE(masked.LoadVectorCopy(bytes.data(), bytes.size(), 0, 0));
    EXPECT_EQ(masked.width, 3);
    EXPECT_EQ(masked.height, 2);
    EXPECT_TRUE(masked.precise);
    ASSERT_EQ(masked.masks.size(), 1u);
    EXPECT_EQ(masked.masks[0].bytes, (std::vector<uint8_t>{1, 1, 1, 0, 0, 1}));
}

TEST(VectorSpriteLoadTest, MasksOfGigabytesFromAFewBytesRefuseTheSpriteBeforeAnyIsMade)
{
    for (const std::vector<uint8_t>& bytes : OversizedMaskInputs())
    {
        CSprite sprite;
        EXPECT_FALSE(sprite.LoadVectorCopy(bytes.data(), bytes.size(), 0, 0));
        // A refused load leaves neither vector data nor part of the masks in the sprite.
        EXPECT_EQ(sprite.vector, nullptr);
        EXPECT_TRUE(sprite.masks.empty());
    }
    // The same masks at a size their frames may have load.
    const std::vector<uint8_t> bytes = Write(MaskedFrames(4, 4, 16, 16));
    CSprite sprite;
    ASSERT_TRUE(sprite.LoadVectorCopy(bytes.data(), bytes.size(), 0, 0));
    EXPECT_EQ(sprite.masks.size(), 4u);
    EXPECT_EQ(sprite.masks[3].bytes.size(), 16u * 16u);
}

// A few dozen bytes whose one bitmap item is a GIF screen of the largest
// edges, or whose one mask is of the largest edges: neither is made, and
// loading them costs about what their bytes do.
TEST(VectorSpriteLoadTest, BombsInBitmapItemsAndMasksAreNeverMade)
{
    support::UseFreshChildren();
    Sprite withGif = OneSquare(6);
    // The GIF goes in behind the square, so it is the last item, the one the child process looks
    // at below.
    withGif.items.push_back(Bitmap{.id = 9, .kind = 4, .image = fixtures::GifScreenBomb(16384, 16384)});
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool loads;
    } cases[] = {{"a gif bitmap item", Write(withGif), true},
                 {"a mask", Write(MaskedFrames(1, 1, 16384, 16384)), false}};
    // Far below what either picture would take: the mask is 256 MiB at a byte a pixel, and the GIF
    // 1 GiB at four. Decoding either one would show in the peak.
    constexpr int64_t kMostBytes = int64_t{32} << 20;
    // The load runs in a child process and its outcome comes back as the exit code: 2 if the
    // sprite loaded or was refused against expectation, 3 if the GIF was given a texture. Only 0
    // passes, so growth beyond the limit has to end in another code.
    for (const auto& c : cases)
        EXPECT_EXIT(support::ExitByPeakGrowth(kMostBytes,
                                              [&]
                                              {
                                                  ConsoleCapture quiet(g_RunnerLog);
                                                  CSprite sprite;
                                                  const bool loaded = sprite.LoadVectorCopy(
                                                      c.bytes.data(), c.bytes.size(), 0, 0);
                                                  if (loaded != c.loads) _exit(2);
                                                  if (loaded && sprite.vector->items.back().textureId != -1)
                                                      _exit(3);
                                              }),
                    ::testing::ExitedWithCode(0), "")
            << c.name;
}

TEST(VectorSpriteLoadTest, BitmapsWhoseSizesDoNotFitTheirPartsRefuseTheSprite)
{
    struct Case
    {
        const char* name;
        Bitmap bitmap;
        bool loads;
    };
    // Raw pixels need width x height x 4 bytes, so 2 x 1 asks for 8 and finds 4. 0x10000 x 0x10000
    // is 2^32, which would be 0 in 32 bits and seem to fit. Palette rows are padded to 4 bytes: a
    // width of 1 takes 4 a row and a width of 5 takes 8. The palette of 8 bytes has two colours,
    // so index 2 is beyond it, while the 9s are padding and must not be looked up. An encoded
    // image that fails to decode does not refuse the sprite.
    const Case cases[] = {
        {"raw pixels that fit", Bitmap{.kind = 6, .width = 1, .height = 1, .image = {1, 2, 3, 4}}, true},
        {"raw size beyond the image", Bitmap{.kind = 9, .width = 2, .height = 1, .image = {1, 2, 3, 4}},
         false},
        {"width x height overflowing",
         Bitmap{.kind = 7, .width = 0x10000, .height = 0x10000, .image = {1, 2, 3, 4}}, false},
        {"palette rows padded to 4",
         Bitmap{.kind = 5,
                .width = 1,
                .height = 2,
                .image = {0, 9, 9, 9, 1, 9, 9, 9},
                .palette = {1, 2, 3, 4, 5, 6, 7, 8}},
         true},
        {"palette index beyond the palette",
         Bitmap{
             .kind = 8, .width = 1, .height = 1, .image = {2, 0, 0, 0}, .palette = {1, 2, 3, 4, 5, 6, 7, 8}},
         false},
        {"palette rows beyond the image", Bitmap{.kind = 5, .width = 5, .height = 1, .image = {0, 0, 0, 0}},
         false},
        {"an image that does not decode", Bitmap{.kind = 3, .width = 1, .height = 1, .image = {1, 2, 3}},
         true},
    };
    for (const Case& c : cases)
    {
        Sprite sprite;
        sprite.items = {c.bitmap};
        const std::vector<uint8_t> bytes = Write(sprite);
        CSprite loaded;
        EXPECT_EQ(loaded.LoadVectorCopy(bytes.data(), bytes.size(), 0, 0), c.loads) << c.name;
        EXPECT_EQ(loaded.vector != nullptr, c.loads) << c.name;
    }
}

TEST(VectorSpriteTexturesTest, PaletteAndRawBitmapsDecodeToDeviceColours)
{
    VectorItem item;
    // Two pixels with indexes 0 and 1, then two bytes of padding that lie beyond the two-colour
    // palette.
    const std::vector<uint8_t> image = {0, 1, 9, 9};
    const std::vector<uint8_t> palette = {10, 20, 30, 40, 50, 60, 70, 80};
    item.type = kVectorItemBitmap;
    item.bitmapKind = 5;
    item.width = 2;
    item.height = 1;
    item.image = image.data();
    item.imageSize = image.size();
    item.palette = palette.data();
    item.paletteSize = palette.size();
    std::vector<uint32_t> pixels;
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(VectorBitmap_Decode(item, nullptr, 0, pixels, width, height));
    // Palette bytes are red, green, blue, alpha and come out with alpha on top: 10, 20, 30, 40
    // becomes 0x280A141E.
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0x280A141Eu, 0x50323C46u}));
    item.bitmapKind = 6;
    item.width = 1;
    // The same first four bytes, now read as one raw pixel, must give the same colour as the
    // palette entry did.
    item.image = palette.data();
    item.imageSize = 4;
    ASSERT_TRUE(VectorBitmap_Decode(item, nullptr, 0, pixels, width, height));
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0x280A141Eu}));

    // A palette image with no width has no pixels, however many rows it
    // claims: it is done at once, not row by empty row.
    item.bitmapKind = 5;
    item.width = 0;
    item.height = UINT32_MAX;
    // The buffer still holds the pixel from the decode before, so an empty result also shows that
    // old contents are cleared.
    ASSERT_TRUE(VectorBitmap_Decode(item, nullptr, 0, pixels, width, height));
    EXPECT_TRUE(pixels.empty());
}

// A JPEG split as the format stores it for kind 0: the quantisation and
// Huffman tables as a stream of their own (start, tables, end), and the image
// (start, everything else).
void SplitJpegTables(const std::vector<uint8_t>& jpeg, std::vector<uint8_t>& tables,
                     std::vector<uint8_t>& image)
{
    // Both streams begin with the start marker FF D8, so the walk over the segments begins behind
    // it, at byte 2.
    tables = {0xFF, 0xD8};
    image = {0xFF, 0xD8};
    size_t at = 2;
    // The walk ends at FF DA, the start of the scan. The compressed data behind it has no segment
    // lengths to step over, so everything from there on is copied as one piece.
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA)
    {
        // The length is stored high byte first and counts its own two bytes but not the marker,
        // hence the step of 2 + length. Length bytes 00 43 mean 67, so the next marker is 69 bytes
        // on.
        const size_t length = size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        const bool table = jpeg[at + 1] == 0xDB || jpeg[at + 1] == 0xC4;
        std::vector<uint8_t>& to = table ? tables : image;
        to.insert(to.end(), jpeg.begin() + ptrdiff_t(at), jpeg.begin() + ptrdiff_t(at + 2 + length));
        at += 2 + length;
    }
    image.insert(image.end(), jpeg.begin() + ptrdiff_t(at), jpeg.end());
    tables.insert(tables.end(), {0xFF, 0xD9});
}

TEST(VectorSpriteTexturesTest, EncodedBitmapKindsDecodeThroughTheirLibraries)
{
    const std::vector<uint8_t> grey(4 * 2, 200);
    const std::vector<uint8_t> jpeg = fixtures::EncodeJpeg(4, 2, 1, grey);
    std::vector<uint8_t> tables, tableless;
    SplitJpegTables(jpeg, tables, tableless);
    const std::vector<uint8_t> alpha = {0, 10, 20, 30, 40, 50, 60, 70};
    // compressBound gives the worst case. compress then writes the real size into packedSize, and
    // the buffer is cut to it so that no unused bytes go along as alpha data.
    std::vector<uint8_t> packedAlpha(compressBound(alpha.size()));
    uLongf packedSize = packedAlpha.size();
    ASSERT_EQ(compress(packedAlpha.data(), &packedSize, alpha.data(), alpha.size()), Z_OK);
    packedAlpha.resize(packedSize);
    const std::vector<uint8_t> png = fixtures::EncodePng(4, 2, PNG_COLOR_TYPE_GRAY, 8, grey);
    const std::vector<uint8_t> gif = fixtures::EncodeGif(4, 2, std::vector<uint8_t>(8, 1), -1);
    struct Case
    {
        const char* name;
        int32_t kind;
        const std::vector<uint8_t>* image;
        const std::vector<uint8_t>* tables;
        const std::vector<uint8_t>* alpha;
        uint32_t firstPixel, lastPixel;
    };
    const std::vector<uint8_t> none;
    // JPEG keeps the grey within a step or two; the other formats exactly.
    const Case cases[] = {
        {"JPEG with the shared tables", 0, &tableless, &tables, &none, 0xFFC8C8C8u, 0xFFC8C8C8u},
        {"JPEG whole", 1, &jpeg, &none, &none, 0xFFC8C8C8u, 0xFFC8C8C8u},
        {"JPEG with an alpha plane", 2, &jpeg, &none, &packedAlpha, 0x00C8C8C8u, 0x46C8C8C8u},
        {"PNG", 3, &png, &none, &none, 0xFFC8C8C8u, 0xFFC8C8C8u},
        {"GIF", 4, &gif, &none, &none, 0xFF1E140Au, 0xFF1E140Au},
        {"a PNG given as a GIF", 4, &png, &none, &none, 0, 0},
        {"an unknown kind", 10, &png, &none, &none, 0, 0},
    };
    for (const Case& c : cases)
    {
        // Width and height are left unset in the item: for these kinds the size comes out of the
        // encoded image.
        VectorItem item;
        item.bitmapKind = c.kind;
        item.image = c.image->data();
        item.imageSize = c.image->size();
        item.alpha = c.alpha->data();
        item.alphaSize = c.alpha->size();
        std::vector<uint32_t> pixels;
        uint32_t width = 0, height = 0;
        // The call returns true for the undecodable cases as well. Failure to decode shows only in
        // the empty pixel list.
        ASSERT_TRUE(VectorBitmap_Decode(item, c.tables->data(), c.tables->size(), pixels, width, height))
            << c.name;
        if (c.firstPixel == 0)
        {
            EXPECT_TRUE(pixels.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(pixels.size(), 8u) << c.name;
        EXPECT_EQ(width, 4u) << c.name;
        EXPECT_EQ(height, 2u) << c.name;
        for (const auto& [got, wanted] :
             {std::pair{pixels[0], c.firstPixel}, std::pair{pixels[7], c.lastPixel}})
        {
            // Alpha must match exactly, as it never goes through JPEG. Each colour byte may be off
            // by 2.
            EXPECT_EQ(got >> 24, wanted >> 24) << c.name;
            for (int shift : {0, 8, 16})
                EXPECT_NEAR(double((got >> shift) & 0xFF), double((wanted >> shift) & 0xFF), 2) << c.name;
        }
    }
}

// Ratios and colours belong together by position, so both lists need the same length.
VectorGradient Gradient(int32_t kind, std::vector<uint8_t> ratios, std::vector<uint32_t> colours)
{
    VectorGradient g;
    g.kind = kind;
    g.ratios = std::move(ratios);
    g.colours = std::move(colours);
    return g;
}

TEST(VectorSpriteTexturesTest, GradientColoursBlendBetweenTheStopsAroundThePosition)
{
    const VectorGradient black = Gradient(0, {0, 255}, {0x00000000u, 0xFFFFFFFFu});
    const VectorGradient middle =
        Gradient(0, {64, 128, 128, 192}, {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x00000000u});
    struct Case
    {
        const VectorGradient* gradient;
        int32_t position;
        uint32_t colour;
    };
    // At 96, half way from 64 to 128, t is (32 << 8) / 64 = 128 out of 256. Each stop's byte is
    // scaled and cut separately: 255 x 128 / 256 gives 127 from either side. Green and blue come
    // out as 0x7F, and the two alpha halves add up to 254, 0xFE, not 0xFF.
    const Case cases[] = {
        {&black, 128, 0x7F7F7F7Fu}, // t = (128 << 8) / 255 = 128
        {&black, 0, 0x00000000u},    {&black, 255, 0xFFFFFFFFu}, {&black, 400, 0xFFFFFFFFu}, // clamped to 255
        {&middle, 10, 0xFF0000FFu},  // before the first stop
        {&middle, 96, 0xFE007F7Fu},  // half way from blue to green, each byte rounded down
        {&middle, 128, 0xFF00FF00u}, // the first stop at the position
        {&middle, 200, 0x00000000u}, // after the last stop
        {&middle, -5, 0xFF0000FFu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VectorGradient_ColourAt(*c.gradient, c.position), c.colour) << c.position;
    // Equal ratios give the earlier stop's colour.
    EXPECT_EQ(VectorGradient_ColourAt(Gradient(0, {50, 50, 100}, {1, 2, 3}), 50), 1u);
}

TEST(VectorSpriteTexturesTest, LinearTexturesAre256x1AndRadialOnes64x64AroundTheirCentre)
{
    uint32_t width = 0, height = 0;
    const VectorGradient linear = Gradient(0, {0, 255}, {0xFF000000u, 0xFFFFFFFFu});
    std::vector<uint32_t> pixels = VectorGradient_Pixels(linear, width, height);
    EXPECT_EQ(width, 256u);
    EXPECT_EQ(height, 1u);
    ASSERT_EQ(pixels.size(), 256u);
    // The column is the position, so pixel n holds the colour at n.
    EXPECT_EQ(pixels[128], VectorGradient_ColourAt(linear, 128));

    VectorGradient radial = linear;
    radial.kind = 1;
    pixels = VectorGradient_Pixels(radial, width, height);
    EXPECT_EQ(width, 64u);
    EXPECT_EQ(height, 64u);
    ASSERT_EQ(pixels.size(), 64u * 64u);
    // Pixels are stored row by row, 64 to a row, and the centre is column 31 of row 31. Rows 0 and
    // 62 are both 31 away from it; row 63 has no counterpart on the other side.
    EXPECT_EQ(pixels[31 * 64 + 31], 0xFF000000u);         // the centre: position 0
    EXPECT_EQ(pixels[31 * 64 + 62], 0xFFFFFFFFu);         // 31 to the right: position 255
    EXPECT_EQ(pixels[0 * 64 + 31], pixels[62 * 64 + 31]); // symmetric about the centre
    radial.kind = 2;
    // Kind 2 is neither linear nor radial and gives no pixels, although the stops themselves are
    // valid.
    EXPECT_TRUE(VectorGradient_Pixels(radial, width, height).empty());
}

} // namespace
