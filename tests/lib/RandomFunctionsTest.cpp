#include "lib/RandomFunctions.h"

#include "lib/BuiltInTestSupport.h"
#include "lib/MathFunctions.h"
#include "lib/Random.h"
#include "platform/Clock.h"

namespace {

class RandomFunctionsTest : public BuiltInTest {
protected:
    void SetUp() override {
        BuiltInTest::SetUp();
        Random_UseOldVersion(false);
        Random_SetSeed(0);
    }
};

TEST_F(RandomFunctionsTest, DrawsFollowTheSeededSequence) {
    Call(F_RandomSetSeed, {0.0});
    EXPECT_DOUBLE_EQ(0.15536452387459576, Call(F_Random, {1.0}).Real());
    Call(F_RandomSetSeed, {0.0});
    EXPECT_EQ(7.0, Call(F_IRandom, {9.0}).Real());
    EXPECT_EQ(3029101428u, Random_Next());  // irandom took two words
    Call(F_RandomSetSeed, {0.0});
    EXPECT_DOUBLE_EQ(10 + 0.15536452387459576 * 10, Call(F_RandomRange, {20.0, 10.0}).Real());
}

TEST_F(RandomFunctionsTest, SeedsAndMask) {
    Call(F_RandomSetSeed, {-1.0});
    EXPECT_EQ(4294967295.0, Call(F_RandomGetSeed, {}).Real());
    Call(F_RandomUseOldVersion, {1.0});
    EXPECT_EQ(kRandomMaskOld, g_Random.mask);
    EXPECT_EQ(0.0, Call(F_RandomUseOldVersion, {0.0}).Real());
    EXPECT_EQ(kRandomMaskCurrent, g_Random.mask);
}

TEST_F(RandomFunctionsTest, RandomizeAnswersTheSeedAsSigned) {
    ScopedFakeClock clock;
    // lo = 0x80000000 sets the top bit of that seed.
    clock.Set(0x80000000ll);
    const uint32_t seed = Random_SeedFromClock(0x80000000ull);
    ASSERT_GE(seed, 0x80000000u);
    EXPECT_EQ(static_cast<double>(static_cast<int32_t>(seed)), Call(F_Randomize, {}).Real());
    EXPECT_EQ(static_cast<double>(seed), Call(F_RandomGetSeed, {}).Real());
}

TEST_F(RandomFunctionsTest, IRandomRangeReadsIntegers) {
    for (int i = 0; i < 200; ++i) {
        const double v = Call(F_IRandomRange, {5.9, 2.2}).Real();
        ASSERT_TRUE(v == 2 || v == 3 || v == 4 || v == 5) << v;
    }
    EXPECT_EQ(4.0, Call(F_IRandomRange, {4.0, 4.0}).Real());
}

TEST_F(RandomFunctionsTest, ChooseCopiesOneArgument) {
    EXPECT_EQ(0.0, Call(F_Choose, {}).Real());
    EXPECT_EQ(0u, g_Random.index);  // nothing drawn
    int strings = 0, sevens = 0;
    for (int i = 0; i < 400; ++i) {
        const Call c(F_Choose, {"a", 7.0});
        if (c.result.Kind() == VALUE_KIND_STRING) {
            ++strings;
            EXPECT_STREQ("a", c.result.GetText());
        } else {
            ++sevens;
            EXPECT_EQ(7.0, c.result.real);
        }
    }
    EXPECT_GT(strings, 150);
    EXPECT_GT(sevens, 150);
    // The choice is the first word modulo the count: 667285549 % 3 == 1.
    Random_SetSeed(0);
    EXPECT_EQ(20.0, Call(F_Choose, {10.0, 20.0, 30.0}).Real());
}

TEST_F(RandomFunctionsTest, WrongKindRaisesTheConverterError) {
    std::vector<ScriptValue> args(1);
    args[0].SetUndefined();
    Call(F_Random, std::move(args));
    EXPECT_TRUE(Reported("expecting a Number (ZXGR)"));
}

}  // namespace
