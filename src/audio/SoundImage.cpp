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

// freealut walks the chunks up to "data", each after the one before and a
// pad byte after an odd-sized one (as RIFF words are two bytes), and reads
// 16 bytes of any "fmt " chunk: all of that must lie inside the image.
bool RiffChunksFit(const uint8_t* image, size_t length)
{
    constexpr size_t kFormatBytes = 16;
    if (length < kRiffHeader) return false;
    for (size_t at = kRiffHeader;;)
    {
        if (at > length || length - at < kChunkHeader) return false;
        const uint8_t* tag = image + at;
        const size_t size = LittleEndian32(image + at + 4);
        if (size > length - at - kChunkHeader) return false;
        if (std::memcmp(tag, "fmt ", 4) == 0 && size < kFormatBytes) return false;
        if (std::memcmp(tag, "data", 4) == 0) return true;
        at += kChunkHeader + size + (size & 1);
    }
}

bool AuDataFits(const uint8_t* image, size_t length)
{
    if (length < kAuHeader) return false;
    const size_t offset = BigEndian32(image + 4);
    const uint32_t size = BigEndian32(image + 8);
    if (offset < kAuHeader || offset > length) return false;
    // Of an image of unknown data length the library takes the bytes after
    // the offset less another header's worth, which must not go below 0.
    if (size == kAuLengthUnknown) return length - offset >= kAuHeader;
    return size <= length - offset;
}

} // namespace

bool SoundImage_Fits(const uint8_t* image, size_t length)
{
    if (length >= 4 && std::memcmp(image, "RIFF", 4) == 0) return RiffChunksFit(image, length);
    if (length >= 4 && std::memcmp(image, ".snd", 4) == 0) return AuDataFits(image, length);
    return true;
}
