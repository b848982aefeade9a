#include "core/Crc32.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Crc32, StringIsTheComplementOfThePublishedCrc)
{
    struct Case
    {
        const char* text;
        uint32_t crc;
    };
    const Case cases[] = {
        {"abc", 0xcadbbe3d},
        {"123456789", 0x340bc6d9},
        {"\xff", 0x00ffffff}, // bytes above 0x7F are taken unsigned
        {"The quick brown fox jumps over the lazy dog", 0xbeb05cc6},
        {"", 0xffffffff},
        {nullptr, 0xffffffff},
    };
    CRC32_InitTable();
    for (const Case& c : cases)
    {
        EXPECT_EQ(CRC32_String(c.text), c.crc) << (c.text ? c.text : "(null)");
        if (c.text != nullptr)
        {
            EXPECT_EQ(CRC32_Buffer(c.text, static_cast<int>(std::strlen(c.text))), c.crc) << c.text;
        }
    }
}

TEST(Crc32, BufferCoversEveryByteAndNothingForLengthsBelowOne)
{
    const unsigned char bytes[] = {'a', 0, 'b'};
    EXPECT_NE(CRC32_Buffer(bytes, 3), CRC32_String("a"));
    EXPECT_EQ(CRC32_Buffer(bytes, 1), CRC32_String("a"));
    EXPECT_EQ(CRC32_Buffer(bytes, 0), 0xffffffffu);
    EXPECT_EQ(CRC32_Buffer(bytes, -1), 0xffffffffu);
    EXPECT_EQ(CRC32_Buffer(nullptr, 0), 0xffffffffu);
}

namespace
{
// One bit at a time, straight from the polynomial.
uint32_t BitwiseRegister(const unsigned char* bytes, int n)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (int i = 0; i < n; ++i)
    {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1u) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc;
}
} // namespace

// Names are hashed several bytes a step; every length around the step size,
// at every alignment, with every byte value, must give the register the
// polynomial gives (the table buckets depend on it).
TEST(Crc32, EveryLengthAndAlignmentMatchesTheBitwiseRegister)
{
    unsigned char bytes[256 + 40];
    for (int i = 0; i < static_cast<int>(sizeof bytes); ++i)
        bytes[i] = static_cast<unsigned char>(i * 167 + 13);
    for (int offset = 0; offset < 8; ++offset)
    {
        for (int n = 0; n <= 40; ++n)
        {
            EXPECT_EQ(CRC32_Buffer(bytes + offset, n), BitwiseRegister(bytes + offset, n))
                << "offset " << offset << " length " << n;
        }
    }
    EXPECT_EQ(CRC32_Buffer(bytes, 256), BitwiseRegister(bytes, 256));
    char text[40];
    for (int n = 0; n < 39; ++n)
    {
        std::memset(text, 0, sizeof text);
        for (int i = 0; i < n; ++i)
            text[i] = static_cast<char>(0x80 + i * 3);
        EXPECT_EQ(CRC32_String(text), BitwiseRegister(reinterpret_cast<unsigned char*>(text), n)) << n;
    }
}
