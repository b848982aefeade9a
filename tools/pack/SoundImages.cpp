/*
 * Assembles a WAV image in memory, a 44-byte header followed by interleaved samples, writing byte
 * by byte so the result doesn't depend on host byte order.
 */
#include "tools/pack/SoundImages.h"

#include <cmath>
#include <numbers>

namespace pack
{

namespace
{

void PutLE(std::vector<uint8_t>& bytes, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutTag(std::vector<uint8_t>& bytes, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(tag[i]));
}

} // namespace

std::vector<uint8_t> ToneWav(int rate, int channels, int64_t frames, double frequency)
{
    // Sizes are 32-bit fields, so this plus 36 must fit; 48000 stereo frames take 192000 bytes.
    const uint32_t dataBytes = static_cast<uint32_t>(frames * channels * 2);
    std::vector<uint8_t> wav;
    wav.reserve(44 + dataBytes);
    PutTag(wav, "RIFF");
    // The RIFF size leaves out its own tag and length field: 44 - 8 = 36.
    PutLE(wav, 36 + dataBytes, 4);
    PutTag(wav, "WAVE");
    PutTag(wav, "fmt ");
    PutLE(wav, 16, 4);
    PutLE(wav, 1, 2); // PCM
    PutLE(wav, static_cast<uint32_t>(channels), 2);
    PutLE(wav, static_cast<uint32_t>(rate), 4);
    PutLE(wav, static_cast<uint32_t>(rate * channels * 2), 4);
    PutLE(wav, static_cast<uint32_t>(channels * 2), 2);
    PutLE(wav, 16, 2);
    PutTag(wav, "data");
    PutLE(wav, dataBytes, 4);
    for (int64_t frame = 0; frame < frames; ++frame)
    {
        // Taken from the frame index, not accumulated, so rounding errors don't build up.
        const double phase = 2.0 * std::numbers::pi * frequency * static_cast<double>(frame) / rate;
        const auto sample = static_cast<int16_t>(std::lround(16383.0 * std::sin(phase)));
        for (int c = 0; c < channels; ++c)
            PutLE(wav, static_cast<uint16_t>(sample), 2);
    }
    return wav;
}

} // namespace pack
