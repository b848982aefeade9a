/*
 * Calls the script-level random functions through CallBuiltIn and compares their answers with
 * known draws of the generator. The generator is one global, g_Random, so a draw made through a
 * script call and one made directly with Random_Next advance the same sequence. The fixture
 * therefore selects the current mask and seeds with 0 before each test, and a test that needs the
 * sequence from its start seeds again.
 */
#include "lib/RandomFunctions.h"

#include "lib/MathFunctions.h"
#include "lib/Random.h"
#include "platform/Clock.h"
#include "support/BuiltInCall.h"
#include "support/ErrorCatchingTest.h"

namespace
{

class RandomFunctionsTest : public ErrorCatchingTest
{
  protected:
    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        Random_UseOldVersion(false);
        Random_SetSeed(0);
    }
};

TEST_F(RandomFunctionsTest, DrawsFollowTheSeededSequence)
{
    CallBuiltIn(F_RandomSetSeed, {0.0});
    EXPECT_DOUBLE_EQ(0.15536452387459576, CallBuiltIn(F_Random, {1.0}).Real());
    CallBuiltIn(F_RandomSetSeed, {0.0});
    EXPECT_EQ(7.0, CallBuiltIn(F_IRandom, {9.0}).Real());
    EXPECT_EQ(3029101428u, Random_Next()); // irandom took two words
    CallBuiltIn(F_RandomSetSeed, {0.0});
    // The bounds come in reversed, yet the result counts up from the lower one: 10 + 0.155... *
    // 10, about 11.55.
    EXPECT_DOUBLE_EQ(10 + 0.15536452387459576 * 10, CallBuiltIn(F_RandomRange, {20.0, 10.0}).Real());
}

TEST_F(RandomFunctionsTest, SeedsAndMask)
{
    CallBuiltIn(F_RandomSetSeed, {-1.0});
    // The seed is kept as 32 unsigned bits, so -1 reads back as 2^32 - 1.
    EXPECT_EQ(4294967295.0, CallBuiltIn(F_RandomGetSeed).Real());
    CallBuiltIn(F_RandomUseOldVersion, {1.0});
    EXPECT_EQ(kRandomMaskOld, g_Random.mask);
    EXPECT_EQ(0.0, CallBuiltIn(F_RandomUseOldVersion, {0.0}).Real());
    EXPECT_EQ(kRandomMaskCurrent, g_Random.mask);
}

TEST_F(RandomFunctionsTest, RandomizeAnswersTheSeedAsSigned)
{
    ScopedFakeClock clock;
    // lo = 0x80000000 sets the top bit of that seed.
    clock.Set(0x80000000ll);
    // Here hi is 0 and lo << 16 drops the top bit, leaving 0x80000000 ^ 0x8000 = 0x80008000.
    // randomize must answer that as -2147450880, while the stored seed reads back as 2147516416.
    const uint32_t seed = Random_SeedFromClock(0x80000000ull);
    ASSERT_GE(seed, 0x80000000u);
    EXPECT_EQ(static_cast<double>(static_cast<int32_t>(seed)), CallBuiltIn(F_Randomize).Real());
    EXPECT_EQ(static_cast<double>(seed), CallBuiltIn(F_RandomGetSeed).Real());
}

TEST_F(RandomFunctionsTest, IRandomRangeReadsIntegers)
{
    for (int i = 0; i < 200; ++i)
    {
        // Both bounds lose their fraction before the draw, so 5.9 and 2.2 act as 5 and 2, and both
        // ends can come up.
        const double v = CallBuiltIn(F_IRandomRange, {5.9, 2.2}).Real();
        ASSERT_TRUE(v == 2 || v == 3 || v == 4 || v == 5) << v;
    }
    EXPECT_EQ(4.0, CallBuiltIn(F_IRandomRange, {4.0, 4.0}).Real());
}

TEST_F(RandomFunctionsTest, ChooseCopiesOneArgument)
{
    EXPECT_EQ(0.0, CallBuiltIn(F_Choose).Real());
    EXPECT_EQ(0u, g_Random.index); // nothing drawn
    int strings = 0, sevens = 0;
    for (int i = 0; i < 400; ++i)
    {
        const HeldValue c = CallBuiltIn(F_Choose, {"a", 7.0});
        if (c.Kind() == VALUE_KIND_STRING)
        {
            ++strings;
            EXPECT_STREQ("a", c.GetText());
        }
        else
        {
            ++sevens;
            EXPECT_EQ(7.0, c.real);
        }
    }
    // About 200 of each are expected. The draws follow from seed 0, so the counts are the same on
    // each run.
    EXPECT_GT(strings, 150);
    EXPECT_GT(sevens, 150);
    // The choice is the first word modulo the count: 667285549 % 3 == 1.
    Random_SetSeed(0);
    EXPECT_EQ(20.0, CallBuiltIn(F_Choose, {10.0, 20.0, 30.0}).Real());
}

TEST_F(RandomFunctionsTest, WrongKindRaisesTheConverterError)
{
    CallBuiltIn(F_Random, {ScriptValue::Undefined()});
    EXPECT_TRUE(Reported("expecting a Number (ZXGR)"));
}

} // namespace
