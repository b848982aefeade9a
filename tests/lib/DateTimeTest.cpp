/*
 * Checks the conversions between calendar fields, Unix seconds and date values, which count days
 * in a double with 25569 at the start of 1970. Several tests build a date through Create and take
 * it apart with Date_Split, so an error in either shows as a field that doesn't survive the trip.
 * The fixture pins the time zone and resets the global g_Date around each test, because two tests
 * change its localTime switch.
 */
#include "lib/DateTime.h"

#include <gtest/gtest.h>

#include "support/ScopedTimeZone.h"

namespace
{

// Local time is pinned to UTC+2 with no daylight saving.
class DateTimeTest : public ::testing::Test
{
  protected:
    void SetUp() override { g_Date = DateState{}; }
    void TearDown() override { g_Date = DateState{}; }

    // When creation is refused the running test fails but goes on with whatever Date_Create wrote,
    // so this suits moments from 1970 on.
    static double Create(int y, int mo, int d, int h, int mi, int s, bool local)
    {
        double date = 0;
        EXPECT_TRUE(Date_Create({y, mo, d, h, mi, s}, local, &date));
        return date;
    }

  private:
    // POSIX zone strings count hours west of Greenwich, so -2 means two hours ahead of UTC.
    ScopedTimeZone tz_{"XST-2"};
};

TEST_F(DateTimeTest, SecondsAndDateValues)
{
    // 2000-01-01 is 10957 days after 1970-01-01, and 25569 + 10957 = 36526. The small remainder is
    // half a second, 0.5 / 86400 of a day.
    EXPECT_EQ(36526.000005787035, Create(2000, 1, 1, 0, 0, 0, false));
    EXPECT_EQ(25569.0 + 0.5 / 86400, Date_FromSeconds(0));
    int64_t t = 0;
    // 4102444799 is 2099-12-31 23:59:59, past the signed 32-bit range, so narrowing on the way
    // would show.
    for (int64_t seconds : {int64_t{0}, int64_t{1}, int64_t{946684800}, int64_t{4102444799}})
    {
        ASSERT_TRUE(Date_ToSeconds(Date_FromSeconds(seconds), &t));
        EXPECT_EQ(seconds, t);
    }
    // Near the epoch a date still names its distance from it.
    ASSERT_TRUE(Date_ToSeconds(25569.00005, &t));
    EXPECT_EQ(4, t);
    EXPECT_FALSE(Date_ToSeconds(1e300, &t));
}

TEST_F(DateTimeTest, RoundTripsThroughFields)
{
    // 2038-01-19 03:14:08 UTC is second 2147483648, the first that a signed 32-bit count can't
    // hold. The 1970 row uses noon because local midnight that day is 22:00 UTC the day before,
    // which is refused.
    const struct
    {
        int y, mo, d, h, mi, s;
    } cases[] = {{2000, 1, 1, 0, 0, 0},
                 {2016, 2, 29, 23, 59, 59},
                 {1970, 1, 1, 12, 0, 0},
                 {2038, 1, 19, 3, 14, 8},
                 {2100, 12, 31, 6, 30, 15}};
    for (bool local : {false, true})
    {
        for (const auto& c : cases)
        {
            const double date = Create(c.y, c.mo, c.d, c.h, c.mi, c.s, local);
            std::tm tm{};
            ASSERT_TRUE(Date_Split(date, local, &tm));
            EXPECT_EQ(c.y, tm.tm_year + 1900);
            EXPECT_EQ(c.mo, tm.tm_mon + 1);
            EXPECT_EQ(c.d, tm.tm_mday);
            EXPECT_EQ(c.h, tm.tm_hour);
            EXPECT_EQ(c.mi, tm.tm_min);
            EXPECT_EQ(c.s, tm.tm_sec);
        }
    }
    // Local time is two hours ahead of UTC here.
    EXPECT_NEAR(2.0 / 24, Create(2000, 1, 1, 0, 0, 0, false) - Create(2000, 1, 1, 0, 0, 0, true), 1e-9);
}

TEST_F(DateTimeTest, MomentsBefore1970AreRefused)
{
    double date = 0;
    EXPECT_FALSE(Date_Create({1969, 12, 31, 23, 59, 59}, false, &date));
    // A refused creation still writes its date; the last second of 1969 is second -1.
    EXPECT_EQ(Date_FromSeconds(-1), date);
    EXPECT_FALSE(Date_Create({1970, 1, 1, 1, 0, 0}, true, &date)); // 23:00 UTC the day before
    EXPECT_TRUE(Date_Create({1970, 1, 1, 0, 0, 0}, false, &date));
}

TEST_F(DateTimeTest, MomentsBefore1970CannotBeSplit)
{
    double refused = 0;
    ASSERT_FALSE(Date_Create({1969, 12, 31, 0, 0, 0}, false, &refused));
    // The date a tenth of a second before 1970 catches truncation toward zero, which would turn it
    // into second 0 and let it through.
    const double dates[] = {refused,                      // what a refused creation answers
                            Date_FromSeconds(-1),         // 1969-12-31 23:59:59
                            kDateUnixEpoch - 0.1 / 86400, // a tenth of a second before 1970
                            Date_FromSeconds(-86400 * 200),
                            0.0,
                            -700000.0};
    for (bool local : {false, true})
    {
        for (double date : dates)
        {
            std::tm tm{};
            EXPECT_FALSE(Date_Split(date, local, &tm)) << date;
            EXPECT_EQ("invalid time", Date_Format(date, local, "%c")) << date;
            double out = 0;
            // A hundred years added to a day in 1969 would end in 2069, so the refusal has to come
            // from the starting moment, not from the result.
            EXPECT_FALSE(Date_Increment(date, DateField::Year, 100, &out)) << date;
        }
    }
    // The first moment of 1970 is the first that splits.
    std::tm tm{};
    ASSERT_TRUE(Date_Split(kDateUnixEpoch, false, &tm));
    EXPECT_EQ(70, tm.tm_year);
    EXPECT_EQ(0, tm.tm_sec);
    // Nor does incrementing make a moment before 1970.
    double out = 0;
    EXPECT_FALSE(Date_Increment(Create(1970, 1, 1, 0, 0, 0, false), DateField::Second, -1, &out));
}

TEST_F(DateTimeTest, CreateTimeGivesTheTimeOfDay)
{
    // 00:00 and 01:00 local time on 1970-01-01 lie before 1970 in UTC here.
    const struct
    {
        int h, mi, s;
    } times[] = {{0, 0, 0}, {1, 30, 0}, {10, 20, 30}, {23, 59, 59}};
    for (bool local : {false, true})
    {
        for (const auto& c : times)
        {
            double date = 0;
            ASSERT_TRUE(Date_CreateTime(c.h, c.mi, c.s, local, &date));
            std::tm tm{};
            ASSERT_TRUE(Date_Split(date, local, &tm)) << c.h;
            // The day behind the time is left unchecked; it just has to be late enough for
            // Date_Split to accept it in either zone.
            EXPECT_EQ(c.h, tm.tm_hour);
            EXPECT_EQ(c.mi, tm.tm_min);
            EXPECT_EQ(c.s, tm.tm_sec);
        }
    }
    double date = 0;
    EXPECT_FALSE(Date_CreateTime(-100, 0, 0, false, &date));
}

TEST_F(DateTimeTest, Validity)
{
    const struct
    {
        // 1969-12-31 is a real day but lies before the 1970 limit. 2000 is a leap year because 400
        // divides it, and 2100 is not.
        int y, mo, d;
        bool valid;
    } dates[] = {{1969, 12, 31, false}, {2000, 2, 29, true},  {1900, 2, 29, false}, {2100, 2, 29, false},
                 {2024, 2, 29, true},   {2023, 2, 29, false}, {2023, 4, 31, false}, {2023, 13, 1, false},
                 {2023, 0, 1, false},   {2023, 1, 0, false},  {2023, 12, 31, true}};
    for (const auto& c : dates)
        EXPECT_EQ(c.valid, Date_ValidDate(c.y, c.mo, c.d)) << c.y << "-" << c.mo << "-" << c.d;
    EXPECT_TRUE(Date_ValidTime(23, 59, 59));
    EXPECT_FALSE(Date_ValidTime(24, 0, 0));
    EXPECT_FALSE(Date_ValidTime(-1, 0, 0));
    EXPECT_FALSE(Date_ValidTime(0, 60, 0));
}

TEST_F(DateTimeTest, IncrementsNormaliseInUtc)
{
    // Overflow is carried after the field is added: 2023-01-31 plus a month is February 31, three
    // days past February 28, so March 3. In leap year 2024 the same step gives March 2.
    const struct
    {
        int y, mo, d;
        DateField field;
        int amount;
        int ey, emo, ed;
    } cases[] = {
        {2023, 1, 31, DateField::Month, 1, 2023, 3, 3}, {2024, 1, 31, DateField::Month, 1, 2024, 3, 2},
        {2023, 12, 31, DateField::Day, 1, 2024, 1, 1},  {2023, 1, 1, DateField::Week, 2, 2023, 1, 15},
        {2024, 2, 29, DateField::Year, 1, 2025, 3, 1},  {2023, 3, 1, DateField::Day, -1, 2023, 2, 28},
        {2023, 1, 1, DateField::Hour, 48, 2023, 1, 3},  {2023, 1, 1, DateField::Minute, -1, 2022, 12, 31},
    };
    g_Date.localTime = true; // incrementing ignores the switch
    for (const auto& c : cases)
    {
        double out = 0;
        ASSERT_TRUE(Date_Increment(Create(c.y, c.mo, c.d, 0, 0, 0, false), c.field, c.amount, &out));
        std::tm tm{};
        ASSERT_TRUE(Date_Split(out, false, &tm));
        EXPECT_EQ(c.ey, tm.tm_year + 1900);
        EXPECT_EQ(c.emo, tm.tm_mon + 1);
        EXPECT_EQ(c.ed, tm.tm_mday);
    }
    double out = 0;
    EXPECT_TRUE(Date_Increment(Create(2023, 1, 1, 0, 0, 0, false), DateField::Second, 61, &out));
    std::tm tm{};
    ASSERT_TRUE(Date_Split(out, false, &tm));
    EXPECT_EQ(1, tm.tm_min);
    EXPECT_EQ(1, tm.tm_sec);
}

TEST_F(DateTimeTest, OfYearCounts)
{
    std::tm tm{};
    ASSERT_TRUE(Date_Split(Create(2024, 3, 1, 1, 2, 3, false), false, &tm));
    EXPECT_EQ(((31 + 29) * 24 + 1) * 3600 + 2 * 60 + 3, Date_SecondOfYear(tm));
    // The month counts from 0 as in std::tm, so 1 is February and 10 is November.
    EXPECT_EQ(29, Date_DaysInMonth(2024, 1));
    EXPECT_EQ(28, Date_DaysInMonth(2023, 1));
    EXPECT_EQ(30, Date_DaysInMonth(2023, 10));
}

TEST_F(DateTimeTest, ComparisonsAndParts)
{
    EXPECT_EQ(0, Date_Compare(Date_Fraction(1.25), Date_Fraction(7.25)));
    EXPECT_EQ(1, Date_Compare(2, 1));
    EXPECT_EQ(-1, Date_Compare(1, 2));
    // The fraction keeps the date's sign, and truncation goes toward zero: -3.9 gives -3, where
    // rounding down would give -4.
    EXPECT_EQ(-0.25, Date_Fraction(-3.25));
    EXPECT_EQ(-3, Date_TruncateToInt32(-3.9));
    // A value too large for 32 bits answers INT32_MIN even when positive; it isn't clamped to the
    // nearer limit.
    EXPECT_EQ(INT32_MIN, Date_TruncateToInt32(1e12));
}

TEST_F(DateTimeTest, TextsAndCurrentTime)
{
    EXPECT_EQ("invalid time", Date_Format(1e300, false, "%c"));
    EXPECT_EQ("2000-01-01 00:00:00",
              Date_Format(Create(2000, 1, 1, 0, 0, 0, false), false, "%Y-%m-%d %H:%M:%S"));
    const double now = Date_Now();
    EXPECT_GT(now, Create(2020, 1, 1, 0, 0, 0, false));
    g_Date.localTime = false;
    // GetCurrentTm takes no zone argument and follows g_Date.localTime. The remainder below covers
    // the change of day: 23:00 UTC is 01:00 local.
    const std::tm utc = GetCurrentTm();
    g_Date.localTime = true;
    const std::tm local = GetCurrentTm();
    EXPECT_EQ((utc.tm_hour + 2) % 24, local.tm_hour);
}

} // namespace
