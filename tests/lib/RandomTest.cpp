/*
 * Pins the generator's exact output for seed 0 and the bounds of the helpers that turn its words
 * into integers and reals. Random_SetSeed fills the state and rewinds the index, Random_Next
 * yields one 32-bit word, and the other draws consume such words. All of it lives in the global
 * g_Random, so the fixture restores mask and seed before each test, and the order of draws within
 * a test matters.
 */
#include "lib/Random.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace
{

class RandomTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Random_UseOldVersion(false);
        Random_SetSeed(0);
    }
};

TEST_F(RandomTest, SeedZeroFillsKnownStateAndSequence)
{
    const uint32_t state[16] = {38,   162,   567, 1890, 6210, 20317, 849,   2811,
                                9218, 30140, 159, 557,  1857, 6102,  19965, 32467};
    EXPECT_EQ(0, std::memcmp(state, g_Random.state, sizeof state));
    EXPECT_EQ(0u, g_Random.index);
    EXPECT_EQ(667285549u, Random_Next());
    EXPECT_EQ(363950863u, Random_Next());
    EXPECT_EQ(3029101428u, Random_Next());
    EXPECT_EQ(1843928084u, Random_Next());
}

// Taken while the program loads, before any test touches the generator.
const RandomGenerator g_AtLoad = g_Random;

TEST_F(RandomTest, StartStateIsSeedZero)
{
    // SetUp has just seeded g_Random with 0, which makes it the reference for the copy taken at
    // load time.
    EXPECT_EQ(0, std::memcmp(g_AtLoad.state, g_Random.state, sizeof g_AtLoad.state));
    EXPECT_EQ(0u, g_AtLoad.index);
    EXPECT_EQ(0u, g_AtLoad.seed);
    EXPECT_EQ(kRandomMaskCurrent, g_AtLoad.mask);
}

TEST_F(RandomTest, OldVersionMaskGivesSameWords)
{
    Random_UseOldVersion(true);
    EXPECT_EQ(kRandomMaskOld, g_Random.mask);
    // Seeding again restarts the sequence under the old mask, so the same four words can be
    // expected as under the current one.
    Random_SetSeed(0);
    EXPECT_EQ(667285549u, Random_Next());
    EXPECT_EQ(363950863u, Random_Next());
    EXPECT_EQ(3029101428u, Random_Next());
    EXPECT_EQ(1843928084u, Random_Next());
}

TEST_F(RandomTest, RealAfterSeedZero)
{
    // The real is the first word divided by 2^32: 667285549 / 4294967296.
    EXPECT_DOUBLE_EQ(0.15536452387459576, Math_Random(1.0));
}

TEST_F(RandomTest, IRandomConsumesTwoWords)
{
    EXPECT_EQ(7, Random_IRandom64(9));
    // The index steps down through the 16 state words and wraps: 0, then 15, then 14.
    EXPECT_EQ(14u, g_Random.index); // two words drawn
    Random_SetSeed(0);
    EXPECT_EQ(0, Random_IRandom64(0));
    EXPECT_EQ(3029101428u, Random_Next()); // two words were spent by irandom(0)
}

TEST_F(RandomTest, IntegerRangesStayInBounds)
{
    std::set<int64_t> seenNegative, seenRange;
    for (int i = 0; i < 400; ++i)
    {
        const int64_t n = Random_IRandom64(-3);
        ASSERT_GE(n, -3);
        ASSERT_LE(n, 0);
        seenNegative.insert(n);
        const int64_t a = Random_IRandomRange(5, 2), b = Random_IRandomRange(2, 5);
        ASSERT_GE(a, 2);
        ASSERT_LE(a, 5);
        ASSERT_GE(b, 2);
        ASSERT_LE(b, 5);
        seenRange.insert(a);
        ASSERT_EQ(4, Random_IRandomRange(4, 4));
        ASSERT_GE(Math_IRandom(6), 0);
        ASSERT_LE(Math_IRandom(6), 6);
    }
    // The draws must also reach each value of the inclusive ranges, -3 to 0 and 2 to 5, four
    // values apiece.
    EXPECT_EQ(4u, seenNegative.size());
    EXPECT_EQ(4u, seenRange.size());
}

TEST_F(RandomTest, RealRangesStayInBounds)
{
    for (int i = 0; i < 400; ++i)
    {
        const double r = Random_Range(3, 1);
        ASSERT_GE(r, 1.0);
        // Reals leave out the far end: reversed bounds 3 and 1 give 1 up to but not including 3,
        // and a bound of -2 is itself never reached.
        ASSERT_LT(r, 3.0);
        const double n = Math_Random(-2);
        ASSERT_GT(n, -2.0);
        ASSERT_LE(n, 0.0);
    }
}

TEST_F(RandomTest, EmptyRangeAnswersLowerBound)
{
    EXPECT_EQ(0u, Random_IntBelow(0));
    EXPECT_EQ(0, Random_Int64Below(0));
    // The full 64-bit range wraps to an empty one instead of dividing by zero.
    EXPECT_EQ(INT64_MIN, Random_IRandomRange(INT64_MIN, INT64_MAX));
}

TEST_F(RandomTest, NegativeBoundsKeepTheirSign)
{
    for (int i = 0; i < 100; ++i)
    {
        // The result is unsigned, so the bound counts by its magnitude: -5 gives 0 to 4. The
        // 64-bit form below keeps the sign and gives -4 to 0.
        ASSERT_LT(Random_IntBelow(-5), 5u);
        const int64_t v = Random_Int64Below(-5);
        ASSERT_LE(v, 0);
        ASSERT_GT(v, -5);
        // INT64_MIN has no positive counterpart in 64 bits, so its magnitude can't be formed by
        // plain negation.
        ASSERT_LE(Random_Int64Below(INT64_MIN), 0);
    }
}

TEST_F(RandomTest, SeedIsRememberedUnsignedAndClockSeedMixes)
{
    Random_SetSeed(static_cast<uint32_t>(-1));
    EXPECT_EQ(4294967295u, g_Random.seed);
    // (hi + lo) ^ ((t >> 16) & 0xFFFF) ^ (lo << 16)
    const uint64_t t = 0x0000000212345678ull;
    // With hi = 2 and lo = 0x12345678 this is 0x1234567A ^ 0x1234 ^ 0x56780000 = 0x444C444E.
    EXPECT_EQ((0x2u + 0x12345678u) ^ 0x1234u ^ (0x12345678u << 16), Random_SeedFromClock(t));
}

} // namespace
