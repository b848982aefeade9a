/*
 * Checks the clock the platform layer hands out, first under a scoped fake and then for real.
 * While a ScopedFakeClock lives, readings and sleeps go through it; once it is destroyed, real
 * time is back.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

TEST(Clock, FakeClockMovesOnlyWhenTold)
{
    ScopedFakeClock clock(1000);
    EXPECT_TRUE(Platform_ClockIsFake());
    EXPECT_EQ(Platform_ClockMicroseconds(), 1000);
    EXPECT_EQ(Platform_ClockMicroseconds(), 1000);

    clock.Advance(500);
    EXPECT_EQ(Platform_ClockMicroseconds(), 1500);

    // Signed: a clock set before its origin reads negative, not wrapped.
    clock.Set(-5);
    EXPECT_EQ(Platform_ClockMicroseconds(), -5);

    clock.Set(int64_t{1} << 40);
    EXPECT_EQ(clock.Now(), int64_t{1} << 40);
}

TEST(Clock, SleepUnderFakeClockAdvancesInsteadOfWaiting)
{
    ScopedFakeClock clock(0);
    struct Case
    {
        int64_t sleep;
        int64_t expected;
    };
    // Five hours would hang the test if it were really slept.
    const Case cases[] = {{250, 250}, {0, 250}, {-100, 250}, {18'000'000'000, 18'000'000'250}};
    // One clock runs through the whole table, so the expected values are running totals: 0 + 250 =
    // 250, sleeps of 0 and -100 leave it at 250.
    for (const Case& c : cases)
    {
        Platform_SleepMicroseconds(c.sleep);
        EXPECT_EQ(clock.Now(), c.expected) << "after sleeping " << c.sleep;
    }
}

TEST(Clock, RealClockReturnsAfterTheFakeClockEnds)
{
    {
        ScopedFakeClock clock(-1'000'000);
    }
    // The fake ended at -1'000'000, so a positive reading cannot be its leftover.
    EXPECT_FALSE(Platform_ClockIsFake());
    int64_t start = Platform_ClockMicroseconds();
    EXPECT_GT(start, 0);
    Platform_SleepMicroseconds(2000);
    EXPECT_GE(Platform_ClockMicroseconds() - start, 2000);
}
