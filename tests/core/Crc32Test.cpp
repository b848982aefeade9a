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
