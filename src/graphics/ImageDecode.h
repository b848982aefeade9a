#pragma once
// Decoders of the image files the runner reads from memory: PNG, JPEG, GIF,
// BMP and DDS (DXT1, DXT3 and DXT5 decoded). Every result is 32-bit pixels in
// the device's order (bytes blue, green, red, alpha; ARGB words), rows top
// first. Each decoder checks every size and offset against the data it holds
// and answers a failure, never reads past it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/UninitializedVector.h"

// Largest edge any decoder accepts.
constexpr uint32_t kImageMaxEdge = 16384;

// PNG through the one-image cache: the decoded pixels stay in the cache until
// PNG_FreeCached; while the cache is full every call answers the cached image.
// Null with width = height = -1 on failure.
uint8_t* PNG_DecodeCached(const void* data, size_t size, int* width, int* height, bool scaled);
void PNG_FreeCached();
// The size from the PNG header only; false with -1, -1.
bool PNG_GetSize(const void* data, size_t size, int* width, int* height, bool scaled);

// A PNG's pixels decoded by PNG_Decode: width x height pixels, rows top first.
// The next decode into the same record reuses the buffer when its capacity
// allows, which spares fresh memory's page faults.
struct PngPixels
{
    uint32_t width = 0, height = 0;
    UninitializedVector<uint8_t> pixels;
};

// A PNG decoded into `out` without the one-image cache, logging its failure
// as the other PNG readers do; false with width = height = 0.
bool PNG_Decode(const void* data, size_t size, PngPixels* out);

// New memory-manager blocks of width x height pixels, or null.
uint32_t* JPEG_Decode(const void* data, size_t size, int* width, int* height);
uint8_t* GIF_Decode(const void* data, size_t size, int* width, int* height);

// 2 x 2 box filter from src into dst (sizes in pixels), clamped at the last row and column.
void Pixels_Downscale2x(int dstWidth, int dstHeight, uint32_t* dst, int srcWidth, int srcHeight,
                        const uint32_t* src);

enum class ImageKind
{
    Unknown,
    Png,
    Jpeg,
    Gif,
    Bmp,
    Dds
};

struct DecodedImage
{
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ImageKind kind = ImageKind::Unknown;
};

// The kind from the first bytes of the data.
ImageKind Image_Sniff(const void* data, size_t size);
// Any of the five formats, by its first bytes; false when it cannot be read.
bool Image_Decode(const void* data, size_t size, DecodedImage* out);
// Size and kind without decoding the pixels where the format allows.
bool Image_GetInfo(const void* data, size_t size, uint32_t* width, uint32_t* height, ImageKind* kind);
// DDS level 0: DXT1, DXT2/3, DXT4/5 and uncompressed 32- and 24-bit.
bool DDS_Decode(const void* data, size_t size, DecodedImage* out);
