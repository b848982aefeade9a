// The image decoders, one target per format. Each input also goes through the
// decoding by sniffed kind and the size query that the texture loader uses.
// Whatever an input's header claims, the decode runs, and the decode limit
// keeps what it makes in step with the input. The starting inputs are small
// images of each format in the kinds the decoders take; the PNG, JPEG and GIF
// readers also start from files they must refuse: damaged ones, and small
// ones that would decode past the limit.
// A last target feeds run-time sprites: the first byte a frame count, the
// rest an image chosen by its first bytes and cut into a strip of frames.

#include <algorithm>

#include "assets/Sprite.h"
#include "core/MemoryManager.h"
#include "graphics/Bitmap.h"
#include "graphics/ImageDecode.h"
#include "lib/DecodeLimit.h"
#include "tests/assets/ImageFixtures.h"
#include "tests/fuzz/FuzzTarget.h"

namespace
{

using fuzz::Bytes;
using fuzz::Check;

Bytes Samples(size_t count, int step)
{
    Bytes samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = uint8_t(i * size_t(step));
    return samples;
}

// Decoding by sniffed kind answers pixels for its whole size, within the decode limit.
void DecodeAnyKind(const uint8_t* image, size_t size)
{
    DecodedImage decoded;
    if (Image_Decode(image, size, &decoded))
        Check(decoded.pixels.size() == size_t(decoded.width) * decoded.height &&
              decoded.pixels.size() * 4 <= DecodeLimit_MostBytes(size));
    uint32_t width = 0, height = 0;
    ImageKind kind = ImageKind::Unknown;
    Image_GetInfo(image, size, &width, &height, &kind);
}

// Runs a format's decoder on an exact copy; the decoder answers whether it read an image.
template <bool (*Decode)(const uint8_t* image, size_t size)> bool Run(const uint8_t* data, size_t size)
{
    return fuzz::Quietly(
        [&]
        {
            auto image = fuzz::ExactCopy(data, size);
            DecodeAnyKind(image.get(), size);
            return Decode(image.get(), size);
        });
}

bool DecodePng(const uint8_t* image, size_t size)
{
    int width = 0, height = 0;
    const bool decoded = PNG_DecodeCached(image, size, &width, &height, false) != nullptr;
    PNG_FreeCached();
    if (decoded) Check(width > 0 && height > 0);
    PNG_GetSize(image, size, &width, &height, false);
    // The road of the texture pages: a decode into the caller's buffer, which must agree with the cache's.
    PngPixels pixels;
    Check(PNG_Decode(image, size, &pixels) == decoded);
    Check(pixels.pixels.size() >= size_t(pixels.width) * pixels.height * 4);
    return decoded;
}

bool DecodeJpeg(const uint8_t* image, size_t size)
{
    int width = 0, height = 0;
    uint32_t* pixels = JPEG_Decode(image, size, &width, &height);
    MemoryManager::Free(pixels);
    if (pixels != nullptr) Check(width > 0 && height > 0);
    return pixels != nullptr;
}

bool DecodeGif(const uint8_t* image, size_t size)
{
    int width = 0, height = 0;
    uint8_t* pixels = GIF_Decode(image, size, &width, &height);
    MemoryManager::Free(pixels);
    if (pixels != nullptr) Check(width > 0 && height > 0);
    return pixels != nullptr;
}

bool DecodeBmp(const uint8_t* image, size_t size)
{
    TBitmap bitmap;
    if (!bitmap.LoadFromMemory(image, size)) return false;
    Check(bitmap.GetWidth() > 0 && bitmap.GetHeight() > 0);
    std::vector<uint32_t> pixels;
    if (bitmap.ToPixels32(&pixels))
        Check(pixels.size() == size_t(bitmap.GetWidth()) * size_t(bitmap.GetHeight()));
    return true;
}

bool DecodeDds(const uint8_t* image, size_t size)
{
    DecodedImage decoded;
    if (!DDS_Decode(image, size, &decoded)) return false;
    Check(decoded.pixels.size() == size_t(decoded.width) * decoded.height);
    return true;
}

// Every frame of a loaded strip is a valid bitmap of the sprite's size, and
// the frames fit side by side in the image.
bool LoadSpriteStrip(const uint8_t* data, size_t size)
{
    if (size < 1) return false;
    return fuzz::Quietly(
        [&]
        {
            auto image = fuzz::ExactCopy(data + 1, size - 1);
            const int32_t frames = int32_t(int8_t(data[0]));
            CSprite sprite;
            if (!sprite.LoadFromData(image.get(), size - 1, SpriteLoadOptions{.frames = frames}))
                return false;
            DecodedImage decoded;
            Check(Image_Decode(image.get(), size - 1, &decoded));
            Check(sprite.frameCount == std::max(frames, 1) &&
                  sprite.frameBitmaps.size() == size_t(sprite.frameCount));
            Check(int64_t(sprite.width) * sprite.frameCount <= int64_t(decoded.width) &&
                  uint32_t(sprite.height) == decoded.height);
            for (const auto& frame : sprite.frameBitmaps)
                Check(frame->IsValid() && frame->GetWidth() == sprite.width &&
                      frame->GetHeight() == sprite.height);
            return true;
        });
}

std::vector<Bytes> PngSeeds()
{
    const std::vector<png_color> palette = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
    return {fixtures::EncodePng(8, 8, PNG_COLOR_TYPE_RGB_ALPHA, 8, Samples(8 * 8 * 4, 7)),
            fixtures::EncodePng(8, 8, PNG_COLOR_TYPE_PALETTE, 2, Bytes(16, 0x1B), palette, {0, 128}),
            fixtures::EncodePng(5, 3, PNG_COLOR_TYPE_GRAY, 8, Samples(5 * 3, 13))};
}

// PNGs whose one chunk after the header declares nearly 2 GB: each is refused
// at the end of its 57 bytes. Then a 1-bit image that decodes to more than
// its bytes may make.
std::vector<Bytes> PngRefusedSeeds()
{
    std::vector<Bytes> seeds;
    for (const char* type : fixtures::kUnreadPngChunks)
        seeds.push_back(fixtures::PngWithHugeChunk(type));
    seeds.push_back(fixtures::PngOneBitBomb(8192));
    return seeds;
}

std::vector<Bytes> JpegSeeds()
{
    return {fixtures::EncodeJpeg(8, 8, 3, Samples(8 * 8 * 3, 13)),
            fixtures::EncodeJpeg(9, 4, 1, Samples(9 * 4, 5))};
}

// Files that decode to more than their bytes may make.
std::vector<Bytes> JpegRefusedSeeds()
{
    return {fixtures::JpegArithmeticBomb(16384, 16384)};
}

std::vector<Bytes> GifRefusedSeeds()
{
    return {fixtures::GifScreenBomb(16384, 16384)};
}

std::vector<Bytes> GifSeeds()
{
    Bytes indices(8 * 8);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = uint8_t(i % 8);
    return {fixtures::EncodeGif(8, 8, indices, 3), fixtures::EncodeGif(8, 8, indices, -1)};
}

std::vector<Bytes> BmpSeeds()
{
    return {fixtures::EncodeBmp(8, 8, 24, Samples(8 * 8 * 3, 13)),
            fixtures::EncodeBmp(3, 2, 32, Samples(3 * 2 * 4, 9)),
            fixtures::EncodeBmp(8, 8, 8, Samples(8 * 8, 1), Bytes(32, 9))};
}

std::vector<Bytes> DdsSeeds()
{
    return {fixtures::EncodeDds(8, 8, "DXT5", Bytes(16 * 4, 0x5A)),
            fixtures::EncodeDds(8, 8, "DXT1", Bytes(8 * 4, 0xA5)),
            fixtures::EncodeDds(4, 4, "DXT3", Bytes(16, 0x33))};
}

// Images as strips of three frames.
std::vector<Bytes> AsStrips(std::vector<Bytes> images)
{
    for (Bytes& image : images)
        image.insert(image.begin(), 3);
    return images;
}

std::vector<Bytes> SpriteStripSeeds()
{
    std::vector<Bytes> seeds;
    for (auto made : {PngSeeds, JpegSeeds, GifSeeds})
        for (Bytes& strip : AsStrips(made()))
            seeds.push_back(std::move(strip));
    return seeds;
}

std::vector<Bytes> SpriteStripRefusedSeeds()
{
    std::vector<Bytes> seeds;
    for (auto made : {PngRefusedSeeds, JpegRefusedSeeds, GifRefusedSeeds})
        for (Bytes& strip : AsStrips(made()))
            seeds.push_back(std::move(strip));
    return seeds;
}

const fuzz::Registration kTargets{
    {"png", Run<DecodePng>, PngSeeds, PngRefusedSeeds},
    {"jpeg", Run<DecodeJpeg>, JpegSeeds, JpegRefusedSeeds},
    {"gif", Run<DecodeGif>, GifSeeds, GifRefusedSeeds},
    {"bmp", Run<DecodeBmp>, BmpSeeds},
    {"dds", Run<DecodeDds>, DdsSeeds},
    {"sprite_strip", LoadSpriteStrip, SpriteStripSeeds, SpriteStripRefusedSeeds},
};

} // namespace
