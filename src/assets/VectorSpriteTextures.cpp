// The textures a vector sprite makes when it is read: one per gradient fill
// style, from its stops, and one per bitmap item, from its image (JPEG with
// or without the shared tables and a zlib alpha plane, PNG, GIF, palette or
// 32-bit pixels). Palette and raw images are checked against their parts.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "assets/VectorSprite.h"
#include "data/Stream.h"
#include "graphics/ImageDecode.h"
#include "graphics/Texture.h"

namespace
{

constexpr uint32_t kLinearWidth = 256;
constexpr uint32_t kRadialSize = 64;
// With the centre at 31, the first column is 31 pixels away and the last one 32, so the far edges
// pass 255 and rely on the clamp in VectorGradient_ColourAt.
constexpr int32_t kRadialCentre = 31;

// On a little-endian machine the bytes R, G, B, A load with R lowest, the layout
// VectorColour_FromRgba expects.
uint32_t ArgbFromBytes(const uint8_t* rgba)
{
    uint32_t word;
    std::memcpy(&word, rgba, 4);
    return VectorColour_FromRgba(word);
}

// t runs from 0, all from, to 256, all to. The two products are cut separately, so a channel can
// come out one lower: 255 blended with 255 at t = 1 gives 0 + 254. The sum stays within 255 and
// cannot carry into the next channel.
uint32_t Blend(uint32_t from, uint32_t to, uint32_t t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const uint32_t a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        out |= (((b * t) >> 8) + ((a * (256 - t)) >> 8)) << shift;
    }
    return out;
}

// The shared tables and the image as one JPEG stream: the tables' end marker
// and the image's start marker between them are dropped so the decoder sees
// one stream.
std::vector<uint8_t> JoinJpeg(const uint8_t* tables, size_t tablesSize, const uint8_t* image,
                              size_t imageSize)
{
    // The markers are dropped only as a pair; if either is absent, the two parts are joined
    // unchanged.
    if (tablesSize >= 2 && tables[tablesSize - 2] == 0xFF && tables[tablesSize - 1] == 0xD9 &&
        imageSize >= 2 && image[0] == 0xFF && image[1] == 0xD8)
    {
        tablesSize -= 2;
        image += 2;
        imageSize -= 2;
    }
    std::vector<uint8_t> joined(tables, tables + tablesSize);
    joined.insert(joined.end(), image, image + imageSize);
    return joined;
}

// The result is true even when the image is of another kind or does not decode. pixels and the
// size are then left as they were, so the bitmap gets no texture but the sprite still loads.
bool DecodeEncoded(const uint8_t* data, size_t size, ImageKind wanted, std::vector<uint32_t>& pixels,
                   uint32_t& width, uint32_t& height)
{
    DecodedImage decoded;
    if (Image_Sniff(data, size) != wanted || !Image_Decode(data, size, &decoded)) return true;
    // The decoded size replaces the one stored in the item, as the pixels are laid out by it.
    width = decoded.width;
    height = decoded.height;
    pixels = std::move(decoded.pixels);
    return true;
}

// The inflated alpha plane becomes the pixels' alpha bytes in order.
void ApplyAlpha(const VectorItem& item, std::vector<uint32_t>& pixels)
{
    // The length is written as a 32-bit integer below, hence the upper bound.
    if (pixels.empty() || item.alphaSize == 0 || item.alphaSize > size_t{INT32_MAX}) return;
    CStream source;
    // The inflater is given the length followed by the compressed bytes, and the position is set
    // back to the length before the call.
    source.WriteInteger(int32_t(item.alphaSize));
    source.Write(item.alpha, int64_t(item.alphaSize));
    source.SetPosition(0);
    CStream* inflated = ZDecompressStream(&source);
    if (inflated == nullptr) return;
    // A plane shorter than the image leaves the remaining pixels with the alpha they had; a longer
    // one is cut.
    const size_t count = std::min(pixels.size(), size_t(inflated->GetSize()));
    const uint8_t* alpha = inflated->GetMemory();
    for (size_t i = 0; i < count; ++i)
        pixels[i] = (pixels[i] & 0x00FFFFFFu) | uint32_t{alpha[i]} << 24;
    // Deleted last because alpha points into its memory.
    inflated->Delete();
}

bool DecodePalette(const VectorItem& item, std::vector<uint32_t>& pixels)
{
    // Rows are padded to 4 bytes: a width of 5 gives a stride of 8, and 3 rows need 24 bytes of
    // image. As the width never exceeds the stride, this check also bounds the pixel count by the
    // image size.
    const uint64_t stride = (uint64_t{item.width} + 3) & ~uint64_t{3};
    if (stride * item.height > item.imageSize) return false;
    // A bitmap with no width has no pixels, however many rows it claims.
    if (item.width == 0 || item.height == 0) return true;
    // An entry is 4 bytes and a partial one at the end is not counted: 10 bytes make 2 entries.
    const size_t entries = item.paletteSize / 4;
    pixels.resize(size_t{item.width} * item.height);
    uint32_t* out = pixels.data();
    for (uint32_t y = 0; y < item.height; ++y)
        for (uint32_t x = 0; x < item.width; ++x)
        {
            const uint8_t index = item.image[y * stride + x];
            // This can leave pixels partly filled; VectorBitmap_CreateTexture returns on false
            // before it uses them.
            if (index >= entries) return false;
            *out++ = ArgbFromBytes(item.palette + size_t{index} * 4);
        }
    return true;
}

bool DecodeRaw(const VectorItem& item, std::vector<uint32_t>& pixels)
{
    const uint64_t count = uint64_t{item.width} * item.height;
    // The size is divided because count * 4 could wrap even in 64 bits. Rows have no padding here:
    // 10 by 10 pixels need 400 bytes.
    if (count > item.imageSize / 4) return false;
    pixels.resize(size_t(count));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = ArgbFromBytes(item.image + i * 4);
    return true;
}

} // namespace

// Swaps red and blue and keeps alpha and green in place: 0x80FF2010 becomes 0x801020FF.
uint32_t VectorColour_FromRgba(uint32_t word)
{
    const uint32_t r = word & 0xFF, g = (word >> 8) & 0xFF, b = (word >> 16) & 0xFF, a = word >> 24;
    return a << 24 | r << 16 | g << 8 | b;
}

uint32_t VectorGradient_ColourAt(const VectorGradient& gradient, int32_t position)
{
    const std::vector<uint8_t>& ratios = gradient.ratios;
    const std::vector<uint32_t>& colours = gradient.colours;
    if (ratios.empty()) return 0;
    // Radial gradients pass positions above 255 for pixels outside the circle, which take the
    // colour at 255.
    position = std::clamp(position, 0, 255);
    if (position < ratios[0]) return colours[0];
    size_t i = 1;
    // Stops at the first ratio, from the second on, that is not below the position; the colour
    // lies between that stop and the one before.
    while (i < ratios.size() && ratios[i] < position)
        ++i;
    if (i == ratios.size()) return colours.back();
    // Reached when the first two ratios are equal and the position is exactly on them; the
    // division below would be by zero.
    if (ratios[i] == ratios[i - 1]) return colours[i - 1];
    // With ratios 0 and 200, position 50 gives (50 << 8) / 200 = 64, a quarter of the way. A
    // position on the upper stop gives 256, its full colour.
    const auto t = uint32_t(((position - ratios[i - 1]) << 8) / (ratios[i] - ratios[i - 1]));
    return Blend(colours[i - 1], colours[i], t);
}

std::vector<uint32_t> VectorGradient_Pixels(const VectorGradient& gradient, uint32_t& width, uint32_t& height)
{
    std::vector<uint32_t> pixels;
    width = height = 0;
    // Kind 0 is a strip of one row with a pixel per position, kind 1 a square around its centre.
    // Other kinds return no pixels and a size of 0 by 0.
    if (gradient.kind == 0)
    {
        width = kLinearWidth;
        height = 1;
        pixels.resize(kLinearWidth);
        for (uint32_t i = 0; i < kLinearWidth; ++i)
            pixels[i] = VectorGradient_ColourAt(gradient, int32_t(i));
    }
    else if (gradient.kind == 1)
    {
        width = height = kRadialSize;
        pixels.resize(size_t{kRadialSize} * kRadialSize);
        for (int32_t row = 0; row < int32_t(kRadialSize); ++row)
            for (int32_t col = 0; col < int32_t(kRadialSize); ++col)
            {
                const auto dx = float(col - kRadialCentre), dy = float(row - kRadialCentre);
                // The distance is scaled so that 31 pixels make 255: an offset of 3 and 4 is 5
                // away, and 5 / 31 * 255 is cut to 41.
                const auto position = int32_t(std::sqrt(dx * dx + dy * dy) / float(kRadialCentre) * 255.0f);
                pixels[size_t(row) * kRadialSize + size_t(col)] = VectorGradient_ColourAt(gradient, position);
            }
    }
    return pixels;
}

void VectorGradient_CreateTexture(VectorGradient& gradient)
{
    uint32_t width = 0, height = 0;
    const std::vector<uint32_t> pixels = VectorGradient_Pixels(gradient, width, height);
    if (pixels.empty()) return;
    gradient.textureId = GR_Texture_CreateFromPixels(
        width, height, reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size() * 4);
}

// False comes only from palette or raw data that does not fit its parts. Undecodable images and
// unknown kinds return true with pixels empty.
bool VectorBitmap_Decode(const VectorItem& item, const uint8_t* jpegTables, size_t jpegTablesSize,
                         std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height)
{
    pixels.clear();
    width = item.width;
    height = item.height;
    switch (item.bitmapKind)
    {
    case 0:
        if (jpegTables != nullptr && jpegTablesSize > 0)
        {
            const std::vector<uint8_t> joined =
                JoinJpeg(jpegTables, jpegTablesSize, item.image, item.imageSize);
            return DecodeEncoded(joined.data(), joined.size(), ImageKind::Jpeg, pixels, width, height);
        }
        return DecodeEncoded(item.image, item.imageSize, ImageKind::Jpeg, pixels, width, height);
    case 1:
        return DecodeEncoded(item.image, item.imageSize, ImageKind::Jpeg, pixels, width, height);
    case 2:
        DecodeEncoded(item.image, item.imageSize, ImageKind::Jpeg, pixels, width, height);
        // Does nothing when the JPEG left no pixels, so the decoder's result needs no test.
        ApplyAlpha(item, pixels);
        return true;
    case 3:
        return DecodeEncoded(item.image, item.imageSize, ImageKind::Png, pixels, width, height);
    case 4:
        return DecodeEncoded(item.image, item.imageSize, ImageKind::Gif, pixels, width, height);
    case 5:
    case 8:
        return DecodePalette(item, pixels);
    case 6:
    case 7:
    case 9:
        return DecodeRaw(item, pixels);
    default:
        return true;
    }
}

bool VectorBitmap_CreateTexture(VectorItem& item, const uint8_t* jpegTables, size_t jpegTablesSize)
{
    std::vector<uint32_t> pixels;
    uint32_t width = 0, height = 0;
    if (!VectorBitmap_Decode(item, jpegTables, jpegTablesSize, pixels, width, height)) return false;
    // No pixels is not a failure: the item keeps its stored size and its textureId is not touched.
    if (pixels.empty()) return true;
    item.textureId = GR_Texture_CreateFromPixels(
        width, height, reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size() * 4);
    // From here on the item has the size of its texture, which may differ from the one read.
    item.width = width;
    item.height = height;
    return true;
}

// Also called when creation stops halfway, with textures made for only some of the items. Ids
// below 0 are skipped and freed ones become -1, so a second call does not free a texture twice.
void VectorSprite_FreeTextures(VectorSpriteData& data)
{
    auto release = [](int32_t& id)
    {
        if (id >= 0) GR_Texture_Free(id);
        id = -1;
    };
    for (VectorItem& item : data.items)
    {
        release(item.textureId);
        for (VectorSubShape& sub : item.subShapes)
            for (VectorFillStyle& style : sub.fillStyles)
                release(style.gradient.textureId);
    }
}
