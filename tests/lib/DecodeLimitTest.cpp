/*
 * Checks how large an image may decode for the data it came from: 64 MiB plus 1024 bytes per input
 * byte, but never past 256 MiB. A refusal logs one line, an allowed size none.
 */
#include "lib/DecodeLimit.h"

#include <gtest/gtest.h>

#include "support/CapturingConsole.h"

namespace
{

constexpr uint64_t kMiB = uint64_t{1} << 20;

TEST(DecodeLimitTest, AnAllowanceThenAThousandTwentyFourBytesAByteUpToTheCeiling)
{
    struct Case
    {
        const char* name;
        uint64_t input, decoded;
        bool allowed;
    };
    // At four bytes a pixel a 4096-pixel square is 64 MiB. The ceiling is reached at 192 KiB of
    // input, since 192 KiB * 1024 + 64 MiB = 256 MiB.
    const Case cases[] = {
        {"a 4096-pixel square from nothing", 0, 64 * kMiB, true},
        {"a byte past the allowance from nothing", 0, 64 * kMiB + 1, false},
        {"an 8192-pixel square from 35 bytes", 35, 256 * kMiB, false},
        {"the allowance and 1024 bytes a byte", 1000, 64 * kMiB + 1024000, true},
        {"a byte past that", 1000, 64 * kMiB + 1024001, false},
        {"the ceiling from 192 KiB", 192 * 1024, 256 * kMiB, true},
        {"past the ceiling from a gigabyte", 1024 * kMiB, 256 * kMiB + 1, false},
        {"no multiple wraps", UINT64_MAX, 256 * kMiB, true},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture log(g_RunnerLog);
        EXPECT_EQ(DecodeLimit_Allows("a test image", c.input, c.decoded), c.allowed) << c.name;
        EXPECT_EQ(log.lines.size(), c.allowed ? 0u : 1u) << c.name;
    }
}

TEST(DecodeLimitTest, ARefusalNamesWhatItRefusedAndTheSizes)
{
    ConsoleCapture log(g_RunnerLog);
    EXPECT_FALSE(DecodeLimit_Allows("GIF image", 35, uint64_t{1} << 30));
    // 64 MiB + 35 * 1024 = 67108864 + 35840 = 67144704.
    EXPECT_EQ(log.text, "GIF image refused: it would decode to 1073741824 bytes from 35 bytes of data, past "
                        "the limit of 67144704 bytes\n");
}

} // namespace
