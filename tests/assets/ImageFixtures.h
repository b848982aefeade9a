#pragma once
// Small images made in code for the decoder tests and fuzz targets: each
// encoder writes a file image into memory with the format's own library, or
// byte by byte where the format is simple.

#include <gif_lib.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace fixtures
{

using Bytes = std::vector<uint8_t>;

inline void PutU16(Bytes& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v), b[at + 1] = uint8_t(v >> 8);
}
inline void PutU32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// PNG of any colour type; `rows` holds height rows of packed samples.
inline Bytes EncodePng(int width, int height, int colourType, int depth, const Bytes& samples,
                       const std::vector<png_color>& palette = {}, const Bytes& transparency = {})
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n)
        {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), depth, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!transparency.empty())
        png_set_tRNS(png, info, transparency.data(), int(transparency.size()), nullptr);
    png_write_info(png, info);
    size_t rowBytes = samples.size() / size_t(height);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(samples.data() + size_t(y) * rowBytes));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// JPEG of 1, 3 or 4 (CMYK, as stored, with or without the Adobe marker)
// components, Huffman or arithmetic coded.
inline Bytes EncodeJpeg(int width, int height, int components, const Bytes& samples, bool adobeMarker = true,
                        bool arithmetic = false)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    if (components == 4) info.write_Adobe_marker = adobeMarker;
    info.arith_code = arithmetic;
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW row =
            const_cast<JSAMPROW>(samples.data() + size_t(info.next_scanline) * size_t(width * components));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// GIF with an eight-colour global map; `transparent` >= 0 adds a graphics
// control block. An interlaced image holds its rows in four passes.
inline Bytes EncodeGif(int width, int height, const Bytes& indices, int transparent, bool interlaced = false)
{
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(
        &out,
        [](GifFileType* g, const GifByteType* data, int n)
        {
            auto* o = static_cast<Bytes*>(g->UserData);
            o->insert(o->end(), data, data + n);
            return n;
        },
        &error);
    GifColorType colours[8];
    for (int i = 0; i < 8; ++i)
        colours[i] = GifColorType{GifByteType(i * 30), GifByteType(i * 20), GifByteType(i * 10)};
    ColorMapObject* map = GifMakeMapObject(8, colours);
    EGifPutScreenDesc(gif, width, height, 3, 0, map);
    if (transparent >= 0)
    {
        GifByteType control[4] = {1, 0, 0, GifByteType(transparent)};
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
    }
    EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr);
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass)
        for (int y = interlaced ? kStart[pass] : 0; y < height; y += interlaced ? kStep[pass] : 1)
            EGifPutLine(gif, const_cast<GifPixelType*>(indices.data() + size_t(y) * size_t(width)), width);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// Uncompressed bottom-up BMP; `pixels` are top-first rows of (bits / 8) bytes a pixel, unpadded.
inline Bytes EncodeBmp(int width, int height, int bits, const Bytes& pixels, const Bytes& palette = {})
{
    size_t bytesPerPixel = size_t(bits / 8), rowLength = (size_t(width) * bytesPerPixel + 3) / 4 * 4;
    size_t offset = 54 + palette.size();
    Bytes out(offset + rowLength * size_t(height), 0);
    out[0] = 'B', out[1] = 'M';
    PutU32(out, 2, uint32_t(out.size()));
    PutU32(out, 10, uint32_t(offset));
    PutU32(out, 14, 40);
    PutU32(out, 18, uint32_t(width));
    PutU32(out, 22, uint32_t(height));
    PutU16(out, 26, 1);
    PutU16(out, 28, uint32_t(bits));
    std::copy(palette.begin(), palette.end(), out.begin() + 54);
    for (int y = 0; y < height; ++y)
        std::memcpy(out.data() + offset + size_t(height - 1 - y) * rowLength,
                    pixels.data() + size_t(y) * size_t(width) * bytesPerPixel, size_t(width) * bytesPerPixel);
    return out;
}

// DDS header for a FourCC-compressed image followed by its blocks.
inline Bytes EncodeDds(int width, int height, const char* fourCC, const Bytes& blocks)
{
    Bytes out(128 + blocks.size(), 0);
    std::memcpy(out.data(), "DDS ", 4);
    PutU32(out, 4, 124);
    PutU32(out, 8, 0x1007);
    PutU32(out, 12, uint32_t(height));
    PutU32(out, 16, uint32_t(width));
    PutU32(out, 76, 32);
    PutU32(out, 80, 0x4);
    std::memcpy(out.data() + 84, fourCC, 4);
    if (!blocks.empty()) std::memcpy(out.data() + 128, blocks.data(), blocks.size());
    return out;
}

// ---- damaged images of known shapes ----

inline void PutBigU32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

// The PNG signature and the header chunk end here; the end chunk is the last 12 bytes.
constexpr size_t kPngHeaderEnd = 33;
constexpr size_t kPngEndChunk = 12;

// The ancillary chunks the runner never reads, which libpng would otherwise
// take whole at the length they declare.
inline const char* const kUnreadPngChunks[] = {"iTXt", "tEXt", "zTXt", "sPLT", "pCAL", "sCAL"};

// A 1 x 1 PNG with a chunk of `type` right after its header. A chunk whose
// declared length is its data's gets its check value; any other is cut short
// after its data, and the image's own data and end chunk follow only a whole one.
inline Bytes PngWithChunk(const char* type, uint32_t declared, const Bytes& data)
{
    const Bytes whole = EncodePng(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {0, 0, 0, 0});
    Bytes out(whole.begin(), whole.begin() + long(kPngHeaderEnd));
    const size_t at = out.size();
    out.resize(at + 8, 0);
    PutBigU32(out, at, declared);
    std::memcpy(out.data() + at + 4, type, 4);
    out.insert(out.end(), data.begin(), data.end());
    const bool complete = declared == data.size();
    if (complete)
    {
        out.resize(out.size() + 4);
        PutBigU32(out, out.size() - 4, uint32_t(crc32(0, out.data() + at + 4, uInt(4 + data.size()))));
    }
    const long rest = long(complete ? kPngHeaderEnd : whole.size() - kPngEndChunk);
    out.insert(out.end(), whole.begin() + rest, whole.end());
    return out;
}

// 57 bytes: a chunk of `type` that declares nearly 2 GB and holds four bytes.
inline Bytes PngWithHugeChunk(const char* type)
{
    return PngWithChunk(type, 0x7FFFFFF0u, Bytes(4, 0));
}

// Small images whose headers claim width x height while their data hold 8 x 8.
inline Bytes PngClaiming(uint32_t width, uint32_t height)
{
    Bytes out = EncodePng(8, 8, PNG_COLOR_TYPE_RGB_ALPHA, 8, Bytes(8 * 8 * 4, 0x40));
    PutBigU32(out, 16, width);
    PutBigU32(out, 20, height);
    PutBigU32(out, 29, uint32_t(crc32(0, out.data() + 12, 17)));
    return out;
}

// The size in a JPEG's start-of-frame marker, whichever coding it names.
inline Bytes JpegWithFrameSize(Bytes out, uint16_t width, uint16_t height)
{
    for (size_t at = 2; at + 9 <= out.size(); ++at)
        if (out[at] == 0xFF && (out[at + 1] == 0xC0 || out[at + 1] == 0xC9))
        {
            out[at + 5] = uint8_t(height >> 8), out[at + 6] = uint8_t(height);
            out[at + 7] = uint8_t(width >> 8), out[at + 8] = uint8_t(width);
            break;
        }
    return out;
}

inline Bytes JpegClaiming(uint16_t width, uint16_t height)
{
    return JpegWithFrameSize(EncodeJpeg(8, 8, 3, Bytes(8 * 8 * 3, 0x40)), width, height);
}

// The screen and its one image both claim the size.
inline Bytes GifClaiming(uint16_t width, uint16_t height)
{
    Bytes out = EncodeGif(8, 8, Bytes(8 * 8, 1), -1);
    constexpr size_t kImageSize = 13 + 8 * 3 + 5; // after the screen, its map and the image's corner
    PutU16(out, 6, width);
    PutU16(out, 8, height);
    PutU16(out, kImageSize, width);
    PutU16(out, kImageSize + 2, height);
    return out;
}

// ---- bombs: small files whose pixels are really there to decode ----

// A GIF of a few dozen bytes: a width x height screen holding one 1 x 1 image.
inline Bytes GifScreenBomb(uint16_t width, uint16_t height)
{
    Bytes out = EncodeGif(1, 1, Bytes(1, 1), -1);
    PutU16(out, 6, width);
    PutU16(out, 8, height);
    return out;
}

// An arithmetic-coded grey JPEG of a few hundred bytes claiming width x
// height: arithmetic coding spends next to nothing on a flat block, and the
// decoder reads the blocks past the data's end as such.
inline Bytes JpegArithmeticBomb(uint16_t width, uint16_t height)
{
    return JpegWithFrameSize(EncodeJpeg(8, 8, 1, Bytes(8 * 8, 0x80), true, true), width, height);
}

// A 1-bit grey PNG of side x side, every row really there: deflate packs the
// zero rows about 1000:1, and each bit becomes a 32-bit pixel.
inline Bytes PngOneBitBomb(int side)
{
    return EncodePng(side, side, PNG_COLOR_TYPE_GRAY, 1, Bytes(size_t(side) * size_t(side) / 8, 0));
}

} // namespace fixtures
