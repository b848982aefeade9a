/*
 * Encodes small images in memory, decodes them and compares the pixels as 0xAARRGGBB words, for
 * PNG, JPEG, GIF, DDS and BMP. Some tests call a format's own decoder, others go through
 * Image_Decode, which picks the decoder from the first bytes. Images that declare far more than
 * they hold are decoded in child processes, where the peak of memory can be measured and the exit
 * code carries the result. The PNG cache is shared by the whole process, so a test that fills it
 * has to free it again.
 */
#include "graphics/ImageDecode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/ImageFixtures.h"
#include "core/Console.h"
#include "core/MemoryManager.h"
#include "support/CapturingConsole.h"
#include "support/PeakMemory.h"

namespace
{

using fixtures::Bytes;

// Joins four bytes with the lowest first, so pixels stored as blue, green, red, alpha read as
// 0xAARRGGBB whatever the byte order of the machine.
uint32_t Word(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Checks the byte order of the decoded pixels first, then the cache that holds one image.
TEST(ImageDecodeTest, PngDecodesToBlueGreenRedAlpha)
{
    Bytes rgba = {10, 20, 30, 40, 200, 100, 50, 255};
    Bytes png = fixtures::EncodePng(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, rgba);
    int w = 0, h = 0;
    uint8_t* pixels = PNG_DecodeCached(png.data(), png.size(), &w, &h, true);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    // The source pixel 10, 20, 30, 40 has alpha 0x28, red 0x0A, green 0x14 and blue 0x1E.
    EXPECT_EQ(Word(pixels), 0x280A141Eu);
    EXPECT_EQ(Word(pixels + 4), 0xFFC86432u);
    // The cache answers the same image until it is freed.
    Bytes other = fixtures::EncodePng(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {1, 2, 3, 4});
    // The same pointer comes back although the data is another image, so the cache does not look
    // at its input while it is filled. The sizes written are those of the cached image as well.
    EXPECT_EQ(PNG_DecodeCached(other.data(), other.size(), &w, &h, true), pixels);
    EXPECT_EQ(w, 2);
    // The pointer returned before is dead from here on, and the next call decodes its data afresh.
    PNG_FreeCached();
    pixels = PNG_DecodeCached(other.data(), other.size(), &w, &h, true);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 1);
    PNG_FreeCached();
}

// Every row has exactly two pixels, so one pair of expected words covers each colour type.
TEST(ImageDecodeTest, PngColourTypesBecomeOpaqueOrKeepTheirTransparency)
{
    struct Case
    {
        const char* name;
        Bytes png;
        uint32_t first, second;
    };
    std::vector<png_color> palette = {{255, 0, 0}, {0, 0, 255}};
    // The transparency list may be shorter than the palette: 0x20 applies to entry 0, and entry 1
    // stays opaque. The 1-bit row packs its indices from the top bit, so 0x40 reads as 0, 1. The
    // 16-bit row keeps the high byte of each sample.
    const Case cases[] = {
        {"grey", fixtures::EncodePng(2, 1, PNG_COLOR_TYPE_GRAY, 8, {0x40, 0xC0}), 0xFF404040u, 0xFFC0C0C0u},
        {"grey with alpha", fixtures::EncodePng(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0x40, 0x80, 0xC0, 0xFF}),
         0x80404040u, 0xFFC0C0C0u},
        {"rgb", fixtures::EncodePng(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}), 0xFF010203u,
         0xFF040506u},
        {"palette", fixtures::EncodePng(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1}, palette), 0xFFFF0000u,
         0xFF0000FFu},
        {"palette with transparency",
         fixtures::EncodePng(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1}, palette, {0x20}), 0x20FF0000u,
         0xFF0000FFu},
        {"1-bit palette", fixtures::EncodePng(2, 1, PNG_COLOR_TYPE_PALETTE, 1, {0x40}, palette), 0xFFFF0000u,
         0xFF0000FFu},
        {"16-bit rgb",
         fixtures::EncodePng(1, 2, PNG_COLOR_TYPE_RGB, 16,
                             {0x12, 0, 0x34, 0, 0x56, 0, 0xAB, 0, 0xCD, 0, 0xEF, 0}),
         0xFF123456u, 0xFFABCDEFu},
    };
    for (const Case& c : cases)
    {
        DecodedImage image;
        ASSERT_TRUE(Image_Decode(c.png.data(), c.png.size(), &image)) << c.name;
        ASSERT_EQ(image.pixels.size(), 2u) << c.name;
        EXPECT_EQ(image.pixels[0], c.first) << c.name;
        EXPECT_EQ(image.pixels[1], c.second) << c.name;
    }
}

// Failures are reported in the sizes too: they are set to -1 and do not keep values from an
// earlier image.
TEST(ImageDecodeTest, PngSizeAndFailures)
{
    Bytes png = fixtures::EncodePng(3, 5, PNG_COLOR_TYPE_GRAY, 8, Bytes(15, 0));
    int w = 0, h = 0;
    EXPECT_TRUE(PNG_GetSize(png.data(), png.size(), &w, &h, true));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 5);
    const Bytes notPng = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    EXPECT_FALSE(PNG_GetSize(notPng.data(), notPng.size(), &w, &h, false));
    EXPECT_EQ(w, -1);
    // A PNG's end chunk takes 12 bytes, so cutting 20 also damages the chunk before it. The header
    // stays whole, and the failure comes while decoding.
    Bytes cut(png.begin(), png.begin() + long(png.size()) - 20);
    EXPECT_EQ(PNG_DecodeCached(cut.data(), cut.size(), &w, &h, false), nullptr);
    EXPECT_EQ(h, -1);
}

// The decode of the texture pages logs a failure as the other readers do and
// decodes every image into the buffer the one before it left.
TEST(ImageDecodeTest, PngDecodeIntoABufferLogsItsFailureAndReusesTheBuffer)
{
    const Bytes png =
        fixtures::EncodePng(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {10, 20, 30, 40, 200, 100, 50, 255});
    // An 8 x 8 image, larger than the good one, so the failing decode also has to work within the
    // reserved buffer.
    Bytes cut = fixtures::EncodePng(8, 8, PNG_COLOR_TYPE_RGB_ALPHA, 8, Bytes(256, 7));
    cut.erase(cut.end() - 20, cut.end());
    struct Case
    {
        const char* name;
        Bytes file;
        bool decoded;
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {"whole", png, true, {}},
        {"damaged", cut, false, {"ReadPNG :: a PNG error occured"}},
        {"not a PNG",
         {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'},
         false,
         {"Not a PNG", "ReadPNG :: a PNG error occured"}},
    };
    PngPixels pixels;
    // The largest image here needs 8 x 8 x 4 = 256 bytes. With 1024 reserved no decode has to
    // reallocate, and the data pointer must stay the same.
    pixels.pixels.reserve(1024);
    const uint8_t* buffer = pixels.pixels.data();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new capture per row, so the lines compared are those of this decode alone.
        ConsoleCapture log(g_RunnerLog);
        EXPECT_EQ(PNG_Decode(c.file.data(), c.file.size(), &pixels), c.decoded);
        // A failed decode leaves a width of 0, not that of the image before it.
        EXPECT_EQ(pixels.width, c.decoded ? 2u : 0u);
        EXPECT_EQ(log.lines, c.logged);
        EXPECT_EQ(pixels.pixels.data(), buffer);
    }
    // Decodes the good file once more after the two failures, which shows that they left nothing
    // behind in the buffer that spoils the next image.
    ASSERT_TRUE(PNG_Decode(png.data(), png.size(), &pixels));
    EXPECT_EQ(pixels.width, 2u);
    EXPECT_EQ(pixels.height, 1u);
    EXPECT_EQ(Word(pixels.pixels.data()), 0x280A141Eu);
    EXPECT_EQ(Word(pixels.pixels.data() + 4), 0xFFC86432u);
}

// A small file's decode, right or refused, takes no more than this.
constexpr int64_t kSmallFileMostBytes = int64_t{32} << 20;

// Any of the roads that read a PNG: the one-image cache, the size query and
// decoding by kind.
bool AnyRoadReadsPng(const Bytes& png)
{
    int w = 0, h = 0;
    // The pointer is compared with null before the cache is freed, and only the answer is kept.
    const bool cached = PNG_DecodeCached(png.data(), png.size(), &w, &h, false) != nullptr;
    PNG_FreeCached();
    DecodedImage image;
    // A road is tried only after the ones before it have refused. An image that is refused at the
    // end has therefore been through all three.
    return cached || PNG_GetSize(png.data(), png.size(), &w, &h, false) ||
           Image_Decode(png.data(), png.size(), &image);
}

// In a child of its own: code 0 when no road reads the image and the reading
// stayed within a small file's memory, 2 when one read it.
[[noreturn]] void ExitByRefusal(const Bytes& image)
{
    // The growth of memory is measured around the callback, which does the reading and leaves with
    // its own code if an image was accepted.
    support::ExitByPeakGrowth(kSmallFileMostBytes,
                              [&]
                              {
                                  ConsoleCapture quiet(g_RunnerLog);
                                  DecodedImage decoded;
                                  // PNG has three roads and all are tried; the other formats go
                                  // through Image_Decode alone.
                                  const bool read = Image_Sniff(image.data(), image.size()) == ImageKind::Png
                                                        ? AnyRoadReadsPng(image)
                                                        : Image_Decode(image.data(), image.size(), &decoded);
                                  // Ends the child at once, before the memory check can turn a
                                  // read image into another code.
                                  if (read) _exit(2);
                              });
}

// The chunk's length is only declared and not backed by data. A reader that allocates before it
// checks would exceed the memory limit in the child.
TEST(ImageDecodeTest, PngChunksNeverReadAreRefusedCheaplyAtAnyDeclaredLength)
{
    support::UseFreshChildren();
    for (const char* type : fixtures::kUnreadPngChunks)
    {
        const Bytes png = fixtures::PngWithHugeChunk(type);
        // The whole file is 57 bytes, so any large allocation can come only from the declared
        // length.
        ASSERT_EQ(png.size(), 57u) << type;
        EXPECT_EXIT(ExitByRefusal(png), ::testing::ExitedWithCode(0), "") << type;
    }
}

// The counterpart of the test above: the same chunk types with a true length must not get the
// image refused.
TEST(ImageDecodeTest, PngChunksNeverReadAreSkippedWhenWhole)
{
    // A keyword, a zero byte and a text. The same bytes are used for every chunk type, since their
    // contents are skipped and not parsed.
    const Bytes text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'h', 'i'};
    for (const char* type : fixtures::kUnreadPngChunks)
    {
        const Bytes png = fixtures::PngWithChunk(type, uint32_t(text.size()), text);
        DecodedImage image;
        EXPECT_TRUE(Image_Decode(png.data(), png.size(), &image)) << type;
        EXPECT_EQ(image.pixels.size(), 1u) << type;
    }
}

// The headers claim the largest edge allowed while the data holds far fewer pixels. The refusal
// must come from comparing the two, before memory for the claimed size is taken.
TEST(ImageDecodeTest, ImagesClaimingMorePixelsThanTheirDataHoldAreRefusedCheaply)
{
    support::UseFreshChildren();
    constexpr uint16_t kEdge = uint16_t(kImageMaxEdge);
    const struct
    {
        const char* name;
        Bytes image;
    } cases[] = {{"png", fixtures::PngClaiming(kEdge, kEdge)},
                 {"jpeg", fixtures::JpegClaiming(kEdge, kEdge)},
                 {"gif", fixtures::GifClaiming(kEdge, kEdge)}};
    for (const auto& c : cases)
        EXPECT_EXIT(ExitByRefusal(c.image), ::testing::ExitedWithCode(0), "") << c.name;
}

// Guards the limits from the other side. A flat image compresses as well as its format permits, so
// a rule that compares pixels with file size must still let these through.
TEST(ImageDecodeTest, ImagesAtTheirFormatsBestCompressionStillDecode)
{
    constexpr int kSide = 1024;
    // One byte a pixel, all the same value. The 1-bit row needs an eighth of that, 131072 bytes.
    const Bytes flat(size_t(kSide) * kSide, 0);
    const std::vector<png_color> palette = {{9, 9, 9}, {200, 0, 0}};
    const struct
    {
        const char* name;
        Bytes image;
    } cases[] = {
        {"grey png", fixtures::EncodePng(kSide, kSide, PNG_COLOR_TYPE_GRAY, 8, flat)},
        {"1-bit png", fixtures::EncodePng(kSide, kSide, PNG_COLOR_TYPE_PALETTE, 1,
                                          Bytes(size_t(kSide) * kSide / 8, 0), palette)},
        {"grey jpeg", fixtures::EncodeJpeg(kSide, kSide, 1, flat)},
        {"gif", fixtures::EncodeGif(kSide, kSide, flat, -1)},
    };
    for (const auto& c : cases)
    {
        DecodedImage image;
        EXPECT_TRUE(Image_Decode(c.image.data(), c.image.size(), &image)) << c.name;
        EXPECT_EQ(image.width, uint32_t(kSide)) << c.name;
    }
}

// Small files whose pixels are really there: each decodes to far more than
// its bytes can pay for, and is refused before any pixel is made.
TEST(ImageDecodeTest, ImagesPastTheDecodeLimitAreRefusedBeforeTheirPixelsAreMade)
{
    support::UseFreshChildren();
    // The 8192 x 8192 rows would take 268435456 bytes as 32-bit pixels, a quarter of the largest
    // ones, and must be refused all the same.
    const struct
    {
        const char* name;
        Bytes image;
    } cases[] = {
        {"gif screen of the largest edges", fixtures::GifScreenBomb(16384, 16384)},
        {"gif screen of 8192 x 8192", fixtures::GifScreenBomb(8192, 8192)},
        {"arithmetic jpeg of the largest edges", fixtures::JpegArithmeticBomb(16384, 16384)},
        {"arithmetic jpeg of 8192 x 8192", fixtures::JpegArithmeticBomb(8192, 8192)},
        {"1-bit png of the largest edges", fixtures::PngOneBitBomb(16384)},
        {"1-bit png of 8192 x 8192", fixtures::PngOneBitBomb(8192)},
    };
    for (const auto& c : cases)
        EXPECT_EXIT(ExitByRefusal(c.image), ::testing::ExitedWithCode(0), "") << c.name;

    // What a child logs is lost to this process, so one image is decoded again here to read the
    // message.
    ConsoleCapture log(g_RunnerLog);
    const Bytes gif = fixtures::GifScreenBomb(16384, 16384);
    DecodedImage image;
    EXPECT_FALSE(Image_Decode(gif.data(), gif.size(), &image));
    // The number is 16384 x 16384 pixels at 4 bytes each.
    EXPECT_NE(log.text.find("GIF image refused: it would decode to 1073741824 bytes"), std::string::npos)
        << log.text;
}

// The decode limit lets any data make a 4096 x 4096 image; the decoders put
// it straight into the caller's pixels, never a second whole copy.
TEST(ImageDecodeTest, ImagesWithinTheDecodeLimitDecodeWithoutASecondCopy)
{
    support::UseFreshChildren();
    constexpr uint16_t kSide = 4096;
    // 4096 x 4096 x 4 gives 67108864 bytes. The test allows a quarter more for working memory,
    // 83886080 in all, which a second whole copy would exceed.
    constexpr int64_t kImageBytes = int64_t{kSide} * kSide * 4;
    const struct
    {
        const char* name;
        Bytes image;
    } cases[] = {
        {"gif", fixtures::GifScreenBomb(kSide, kSide)},
        {"arithmetic jpeg", fixtures::JpegArithmeticBomb(kSide, kSide)},
        {"1-bit png", fixtures::PngOneBitBomb(kSide)},
    };
    // Code 2 reports an image that was refused or has the wrong size, so it can be told from a
    // decode that took too much memory.
    for (const auto& c : cases)
        EXPECT_EXIT(support::ExitByPeakGrowth(kImageBytes + kImageBytes / 4,
                                              [&]
                                              {
                                                  ConsoleCapture quiet(g_RunnerLog);
                                                  DecodedImage image;
                                                  if (!Image_Decode(c.image.data(), c.image.size(), &image) ||
                                                      image.width != kSide || image.height != kSide)
                                                      _exit(2);
                                              }),
                    ::testing::ExitedWithCode(0), "")
            << c.name;
}

// JPEG is lossy, so the flat grey is compared exactly while the colour channels may differ by up
// to 3.
TEST(ImageDecodeTest, JpegDecodesGreyAndColour)
{
    Bytes grey(64, 0x80);
    Bytes jpeg = fixtures::EncodeJpeg(8, 8, 1, grey);
    int w = 0, h = 0;
    uint32_t* pixels = JPEG_Decode(jpeg.data(), jpeg.size(), &w, &h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 8);
    EXPECT_EQ(pixels[0], 0xFF808080u);
    // The caller owns the pixels JPEG_Decode returns and must give them back to the MemoryManager,
    // not to free or delete.
    MemoryManager::Free(pixels);

    Bytes rgb;
    for (int i = 0; i < 16 * 8; ++i)
        rgb.insert(rgb.end(), {200, 40, 60});
    jpeg = fixtures::EncodeJpeg(16, 8, 3, rgb);
    pixels = JPEG_Decode(jpeg.data(), jpeg.size(), &w, &h);
    ASSERT_NE(pixels, nullptr);
    uint32_t p = pixels[5];
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_NEAR(int((p >> 16) & 255), 200, 3);
    EXPECT_NEAR(int((p >> 8) & 255), 40, 3);
    EXPECT_NEAR(int(p & 255), 60, 3);
    MemoryManager::Free(pixels);

    Bytes cut(jpeg.begin(), jpeg.begin() + 40); // inside the header
    EXPECT_EQ(JPEG_Decode(cut.data(), cut.size(), &w, &h), nullptr);
}

// CMYK files come in two forms: plain ink amounts, and the Adobe form with every value inverted.
// Both must give the same colours.
TEST(ImageDecodeTest, CmykJpegBecomesOpaqueRgb)
{
    // One 8 x 8 block a colour, so each block decodes flat.
    struct Colour
    {
        Bytes plain; // C, M, Y, K as ink amounts
        uint32_t rgb;
    };
    // A channel is (255 - ink) x (255 - K) / 255. For the last colour red is 153 x 204 / 255 =
    // 122, or 0x7A, and green and blue come to 0xA3 and 0xCC.
    const Colour colours[] = {
        {{0, 0, 0, 0}, 0xFFFFFFu},      {{255, 0, 0, 0}, 0x00FFFFu}, {{0, 255, 255, 0}, 0xFF0000u},
        {{40, 40, 40, 255}, 0x000000u}, {{0, 0, 0, 128}, 0x7F7F7Fu}, {{102, 51, 0, 51}, 0x7AA3CCu},
    };
    const int width = 8 * int(std::size(colours));
    for (bool adobe : {false, true})
    {
        Bytes cmyk;
        for (int y = 0; y < 8; ++y)
            for (const Colour& c : colours)
                for (int x = 0; x < 8; ++x)
                    for (uint8_t ink : c.plain)
                        cmyk.push_back(adobe ? uint8_t(255 - ink) : ink);
        // The flag also goes to the encoder. The inverted bytes alone would not tell the decoder
        // which form it is reading.
        Bytes jpeg = fixtures::EncodeJpeg(width, 8, 4, cmyk, adobe);
        DecodedImage image;
        ASSERT_TRUE(Image_Decode(jpeg.data(), jpeg.size(), &image)) << adobe;
        ASSERT_EQ(image.width, uint32_t(width));
        for (size_t i = 0; i < std::size(colours); ++i)
        {
            // Takes row 4 and column 4 within the block, away from its edges. For colour 1 that is
            // 4 x 48 + 8 + 4 = 204.
            uint32_t p = image.pixels[4 * size_t(width) + i * 8 + 4];
            EXPECT_EQ(p >> 24, 0xFFu) << adobe << " colour " << i;
            for (int shift : {16, 8, 0})
                EXPECT_NEAR(int((p >> shift) & 255), int((colours[i].rgb >> shift) & 255), 2)
                    << adobe << " colour " << i;
        }
    }
}

// The same indices are encoded with and without a transparent index, so the alpha of 0 must come
// from that setting and not from the colour.
TEST(ImageDecodeTest, GifTransparentIndexBecomesAlphaZero)
{
    Bytes indices = {5, 1, 2, 5, 3, 4, 6, 7};
    for (int transparent : {5, -1})
    {
        Bytes gif = fixtures::EncodeGif(4, 2, indices, transparent);
        int w = 0, h = 0;
        uint8_t* pixels = GIF_Decode(gif.data(), gif.size(), &w, &h);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(w, 4);
        EXPECT_EQ(h, 2);
        // Index 5 stands at pixels 0 and 3. Alpha is the last of a pixel's four bytes, so bytes 3
        // and 15 are read.
        EXPECT_EQ(pixels[3], transparent == 5 ? 0 : 255);
        EXPECT_EQ(pixels[12 + 3], transparent == 5 ? 0 : 255);
        EXPECT_EQ(Word(pixels + 4), 0xFF1E140Au); // index 1: red 30, green 20, blue 10
        MemoryManager::Free(pixels);
    }
}

// Encodes the same rows plainly and interlaced and expects equal pixels. An interlaced file stores
// rows 0 and 8 first, then 4, then 2, 6 and 10, then the odd ones.
TEST(ImageDecodeTest, GifInterlacedRowsComeBackInPlace)
{
    constexpr int kWidth = 3, kHeight = 11; // every pass holds rows
    Bytes indices;
    // Each row is filled with its number modulo 8, so a row that ends up in the wrong place shows
    // a different colour.
    for (int y = 0; y < kHeight; ++y)
        indices.insert(indices.end(), kWidth, uint8_t(y % 8));
    DecodedImage plain, interlaced;
    const Bytes plainGif = fixtures::EncodeGif(kWidth, kHeight, indices, -1);
    const Bytes interlacedGif = fixtures::EncodeGif(kWidth, kHeight, indices, -1, true);
    ASSERT_TRUE(Image_Decode(plainGif.data(), plainGif.size(), &plain));
    ASSERT_TRUE(Image_Decode(interlacedGif.data(), interlacedGif.size(), &interlaced));
    EXPECT_EQ(interlaced.pixels, plain.pixels);
    EXPECT_EQ(plain.pixels[size_t(kWidth) * 5], 0xFF966432u); // index 5: red 150, green 100, blue 50
}

// Each image is one block built by hand, with the end colours as 16-bit words, low byte first:
// 0xF800 is red and 0x001F is blue.
TEST(ImageDecodeTest, DdsBlocksDecode)
{
    // DXT1: colour 0 red, colour 1 blue; texel 0 uses colour 0, texel 1 colour 1.
    Bytes dxt1 = {0x00, 0xF8, 0x1F, 0x00, 0x04, 0, 0, 0};
    DecodedImage image;
    Bytes dds = fixtures::EncodeDds(4, 4, "DXT1", dxt1);
    // Goes through Image_Decode, so the DDS signature has to be recognised as well; the later
    // images call the DDS decoder directly.
    ASSERT_TRUE(Image_Decode(dds.data(), dds.size(), &image));
    EXPECT_EQ(image.pixels[0], 0xFFFF0000u);
    EXPECT_EQ(image.pixels[1], 0xFF0000FFu);
    // DXT1 with colour 0 <= colour 1: index 3 is transparent black.
    Bytes punch = {0x1F, 0x00, 0x00, 0xF8, 0x03, 0, 0, 0};
    dds = fixtures::EncodeDds(2, 2, "DXT1", punch);
    ASSERT_TRUE(DDS_Decode(dds.data(), dds.size(), &image));
    // A 2 x 2 image still stores a whole 4 x 4 block, of which only four texels may reach the
    // result.
    EXPECT_EQ(image.pixels.size(), 4u);
    EXPECT_EQ(image.pixels[0], 0u);
    // DXT3: explicit alpha nibbles; DXT5: interpolated alpha with index 1 = second endpoint.
    Bytes dxt3 = {0x5F, 0, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};
    dds = fixtures::EncodeDds(4, 4, "DXT3", dxt3);
    ASSERT_TRUE(DDS_Decode(dds.data(), dds.size(), &image));
    EXPECT_EQ(image.pixels[0], 0xFFFF0000u);
    // The alpha byte 0x5F is read from its low half: texel 0 gets F, which widens to 0xFF, and
    // texel 1 gets 5, which widens to 0x55.
    EXPECT_EQ(image.pixels[1], 0x55FF0000u);
    Bytes dxt5 = {0xFF, 0x00, 0x08, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};
    dds = fixtures::EncodeDds(4, 4, "DXT5", dxt5);
    ASSERT_TRUE(DDS_Decode(dds.data(), dds.size(), &image));
    EXPECT_EQ(image.pixels[0], 0xFFFF0000u);
    // The alpha indices take three bits each, lowest first. 0x08 gives index 0 to texel 0 and
    // index 1 to texel 1, so their alphas are the end values 0xFF and 0.
    EXPECT_EQ(image.pixels[1], 0x00FF0000u);
    // Blocks missing from the data: refused before any pixel memory is taken,
    // so a few bytes claiming the largest image cost nothing.
    for (int edge : {8, 16384})
    {
        // A new image for each round, so a capacity of 0 afterwards proves that this call took no
        // pixel memory.
        DecodedImage refused;
        // The data is a single block of 16 bytes, while 8 x 8 needs four blocks, or 64 bytes.
        dds = fixtures::EncodeDds(edge, edge, "DXT5", dxt5);
        EXPECT_FALSE(DDS_Decode(dds.data(), dds.size(), &refused));
        EXPECT_EQ(refused.pixels.capacity(), 0u) << edge;
    }
}

// Image_Decode and Image_GetInfo both report the kind they found, and data that matches no format
// is refused.
TEST(ImageDecodeTest, SniffingPicksTheDecoder)
{
    Bytes bmp = fixtures::EncodeBmp(1, 1, 24, {1, 2, 3});
    DecodedImage image;
    ASSERT_TRUE(Image_Decode(bmp.data(), bmp.size(), &image));
    EXPECT_EQ(image.kind, ImageKind::Bmp);
    // A 24-bit bitmap stores blue first, so 1, 2, 3 reads as red 3, green 2, blue 1, and alpha is
    // filled in as opaque.
    EXPECT_EQ(image.pixels[0], 0xFF030201u);
    uint32_t w = 0, h = 0;
    ImageKind kind;
    Bytes png = fixtures::EncodePng(7, 3, PNG_COLOR_TYPE_GRAY, 8, Bytes(21, 0));
    ASSERT_TRUE(Image_GetInfo(png.data(), png.size(), &w, &h, &kind));
    EXPECT_EQ(kind, ImageKind::Png);
    EXPECT_EQ(w, 7u);
    const Bytes junk = {1, 2, 3, 4};
    EXPECT_FALSE(Image_Decode(junk.data(), junk.size(), &image));
    // A BMP the bitmap reader refuses is refused here too, never decoded black.
    Bytes noPalette = fixtures::EncodeBmp(2, 2, 8, Bytes(4, 0));
    EXPECT_FALSE(Image_Decode(noPalette.data(), noPalette.size(), &image));
}

// The average is taken channel by channel, and source positions beyond the last column or row are
// pulled back to it.
TEST(ImageDecodeTest, DownscaleAveragesFourPixelsAndClampsAtTheEdge)
{
    const uint32_t src[4] = {0x00000000u, 0x04040404u, 0x08080808u, 0x0C0C0C0Cu};
    uint32_t dst[1];
    Pixels_Downscale2x(1, 1, dst, 2, 2, src);
    // Each channel is (0 + 4 + 8 + 12) / 4 = 6.
    EXPECT_EQ(dst[0], 0x06060606u);
    uint32_t same[4];
    Pixels_Downscale2x(2, 2, same, 2, 2, src); // the last column and row read themselves
    // All four reads for the last target pixel land on the last source pixel, so the average is
    // that pixel unchanged.
    EXPECT_EQ(same[3], 0x0C0C0C0Cu);
}

} // namespace
