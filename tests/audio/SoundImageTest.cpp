// Sound images that claim more bytes than they hold are refused before
// freealut reads (and allocates for) them; whole images pass.

#include <gtest/gtest.h>

#include <cstring>

#include "audio/SoundImage.h"
#include "tests/audio/AudioTestSupport.h"
#include "tools/pack/SoundImages.h"

namespace
{

// Overwrites four bytes in place, so at + 4 must not pass the image's end. The bytes are copied in
// the machine's own order, which is the wanted one on a little-endian machine.
void PutLE(std::vector<uint8_t>& image, size_t at, uint32_t value)
{
    std::memcpy(&image[at], &value, 4);
}

// An AU header holds its numbers with the highest byte first, hence the shifts. Only the magic,
// the data offset and the data size are filled in and the rest stays zero; length must be at least
// the 12 bytes copied.
std::vector<uint8_t> AuImage(uint32_t offset, uint32_t size, size_t length)
{
    std::vector<uint8_t> image(length, 0);
    const uint8_t header[12] = {'.',
                                's',
                                'n',
                                'd',
                                uint8_t(offset >> 24),
                                uint8_t(offset >> 16),
                                uint8_t(offset >> 8),
                                uint8_t(offset),
                                uint8_t(size >> 24),
                                uint8_t(size >> 16),
                                uint8_t(size >> 8),
                                uint8_t(size)};
    std::memcpy(image.data(), header, sizeof header);
    return image;
}

TEST(SoundImage, ImagesFitOnlyWhenTheirChunksStayInside)
{
    const std::vector<uint8_t> wav = pack::ToneWav(8000, 1, 100); // fmt at 12, data at 36
    std::vector<uint8_t> longData = wav;
    // Offset 40 is the size word of the data chunk. The value has its top bit set, so a check that
    // took the size as a signed number would see it as negative and let it pass.
    PutLE(longData, 40, 0xA9943A01u);
    std::vector<uint8_t> longFormat = wav;
    PutLE(longFormat, 16, 1000);
    std::vector<uint8_t> tail = wav;
    tail.insert(tail.end(), {'L', 'I', 'S'}); // a partial chunk after the data
    std::vector<uint8_t> shortFormat = wav;
    // The format chunk needs 16 bytes; 8 would leave its later fields to be read from outside the
    // chunk.
    PutLE(shortFormat, 16, 8);
    std::vector<uint8_t> noData(wav.begin(), wav.begin() + 36);
    // The RIFF size leaves out the 8 bytes before it ends: 36 - 8 = 28. The image is consistent in
    // itself and lacks nothing but the data chunk.
    PutLE(noData, 4, 28);
    // An odd-sized chunk before the data is followed by a pad byte, which
    // the reader skips: the data must stand after it.
    const auto oddChunkBefore = [&](bool padded)
    {
        std::vector<uint8_t> image(wav.begin(), wav.begin() + 36);
        // The chunk claims 3 bytes. Without the pad the reader still steps over a fourth one,
        // lands on the second letter of "data" and finds no data chunk.
        image.insert(image.end(), {'j', 'u', 'n', 'k', 3, 0, 0, 0, 'J', 'J', 'J'});
        if (padded) image.push_back(0);
        image.insert(image.end(), wav.begin() + 36, wav.end());
        return image;
    };

    // The AU rows sit on their limits: 24 + 16 = 40 fits in 40 bytes and 24 + 17 = 41 does not.
    // With the size 0xFFFFFFFF, meaning unknown, a further 24 bytes must follow the offset, so 48
    // bytes pass and 47 fail. Images of another kind pass unexamined.
    const struct
    {
        const char* label;
        std::vector<uint8_t> image;
        bool fits;
    } cases[] = {
        {"whole WAV", wav, true},
        {"data chunk past the end", longData, false},
        {"format chunk past the end", longFormat, false},
        {"WAV cut inside its data", std::vector<uint8_t>(wav.begin(), wav.end() - 10), false},
        {"bytes after the data", tail, true},
        {"format chunk shorter than a format", shortFormat, false},
        {"no data chunk", noData, false},
        {"odd chunk, then its pad, then the data", oddChunkBefore(true), true},
        {"odd chunk with the data where its pad belongs", oddChunkBefore(false), false},
        {"partial chunk header", std::vector<uint8_t>(wav.begin(), wav.begin() + 39), false},
        {"RIFF header alone", std::vector<uint8_t>(wav.begin(), wav.begin() + 8), false},
        {"AU with its data", AuImage(24, 16, 40), true},
        {"AU of unknown length", AuImage(24, 0xFFFFFFFFu, 48), true},
        {"AU of unknown length, under a header after its offset", AuImage(24, 0xFFFFFFFFu, 47), false},
        {"AU data past the end", AuImage(24, 17, 40), false},
        {"AU header past the end", AuImage(64, 0, 40), false},
        {"another kind", std::vector<uint8_t>{'O', 'g', 'g', 'S'}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SoundImage_Fits(c.image.data(), c.image.size()), c.fits) << c.label;
}

class SoundImagePreparation : public audiotest::AudioTest
{
};

TEST_F(SoundImagePreparation, AWavClaimingMoreThanItHoldsGetsNoBuffer)
{
    std::vector<uint8_t> wav = pack::ToneWav(8000, 1, 100);
    PutLE(wav, 40, 0xA9943A01u);
    const int sound = AddSound(101, wav);
    // The refused sound still gets its place in the list, but with buffer 0. The whole WAV added
    // next gets a real buffer, so the 0 comes from the false size and not from the device.
    EXPECT_EQ(g_Audio.sounds[static_cast<size_t>(sound)]->alBuffer, 0);
    EXPECT_GE(g_Audio.sounds[static_cast<size_t>(AddWav(0.1))]->alBuffer, 1);
}

} // namespace
