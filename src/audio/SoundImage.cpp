#include "audio/SoundImage.h"

#include <cstring>

namespace
{

uint32_t LittleEndian32(const uint8_t* p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint32_t BigEndian32(const uint8_t* p)
{
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

constexpr size_t kRiffHeader = 12; // "RIFF", length, "WAVE"
constexpr size_t kChunkHeader = 8;
constexpr size_t kAuHeader = 24;
constexpr uint32_t kAuLengthUnknown = 0xFFFFFFFF;

bool RiffChunksFit(const uint8_t* image, size_t length)
{
    if (length < kRiffHeader) return false;
    for (size_t at = kRiffHeader; length - at >= kChunkHeader;)
    {
        const size_t size = LittleEndian32(image + at + 4);
        if (size > length - at - kChunkHeader) return false;
        // Chunks are padded to an even length.
        at += kChunkHeader + size + (size & 1);
        if (at > length) return true;
    }
    return true;
}

bool AuDataFits(const uint8_t* image, size_t length)
{
    if (length < kAuHeader) return false;
    const size_t offset = BigEndian32(image + 4);
    const uint32_t size = BigEndian32(image + 8);
    if (offset < kAuHeader || offset > length) return false;
    return size == kAuLengthUnknown || size <= length - offset;
}

} // namespace

bool SoundImage_Fits(const uint8_t* image, size_t length)
{
    if (length >= 4 && std::memcmp(image, "RIFF", 4) == 0) return RiffChunksFit(image, length);
    if (length >= 4 && std::memcmp(image, ".snd", 4) == 0) return AuDataFits(image, length);
    return true;
}
