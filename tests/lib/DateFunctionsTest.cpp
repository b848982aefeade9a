/*
 * Checks the script date routines, in which a date is a double counting days: the whole part is
 * the day and the fraction the time of day. Creating a date and splitting it into fields both go
 * through local time or UTC, as the shared g_Date.localTime says, so a test that relies on one of
 * them sets it first. Spans, comparisons and parts work on the bare numbers. Moments before 1970
 * do not split, and each routine then answers a failure value of its own.
 */
#include "lib/DateFunctions.h"

#include "lib/DateTime.h"
#include "support/BuiltInCall.h"
#include "support/ErrorCatchingTest.h"
#include "support/ScopedTimeZone.h"

namespace
{

// Local time is pinned to UTC+3 with no daylight saving.
class DateFunctionsTest : public ErrorCatchingTest
{
  protected:
    // The switch is global, so a test that chose UTC would otherwise carry it into the next; the
    // default is local time.
    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        g_Date = DateState{};
    }
    void TearDown() override
    {
        g_Date = DateState{};
        ErrorCatchingTest::TearDown();
    }
    static void UseUtc() { CallBuiltIn(F_DateSetTimezone, {1.0}); }

  private:
    // In a POSIX zone text the sign is reversed: -3 means three hours ahead of UTC. As a member it
    // is set before SetUp and outlives TearDown.
    ScopedTimeZone tz_{"XST-3"};
};

TEST_F(DateFunctionsTest, CreateAndSplitInUtc)
{
    UseUtc();
    const double d = CallBuiltIn(F_DateCreateDateTime, {2000.0, 1.0, 1.0, 0.0, 0.0, 0.0}).Real();
    // Midnight carries half a second extra: 0.5 / 86400 is about 0.000005787. Leaving out the time
    // fields gives exactly the same number.
    EXPECT_EQ(36526.000005787035, d);
    EXPECT_EQ(d, CallBuiltIn(F_DateCreateDate, {2000.0, 1.0, 1.0}).Real());
    // Weekdays count from Sunday as 0, so Saturday, 1 January 2000, is 6. The day of the year
    // starts at 1 but the week at 0.
    const struct
    {
        BuiltInRoutine routine;
        double expected;
    } parts[] = {{F_DateGetYear, 2000},   {F_DateGetMonth, 1},     {F_DateGetDay, 1},
                 {F_DateGetWeekday, 6},   {F_DateGetDayOfYear, 1}, {F_DateGetWeek, 0},
                 {F_DateDaysInMonth, 31}, {F_DateDaysInYear, 366}, {F_DateLeapYear, 1}};
    for (const auto& p : parts)
        EXPECT_EQ(p.expected, CallBuiltIn(p.routine, {d}).Real()) << p.expected;
}

// Creating and splitting use the same setting, so the fields survive in either zone, including at
// the last second of a year and on a leap day.
TEST_F(DateFunctionsTest, RoundTripsFollowTheSwitch)
{
    const struct
    {
        double y, mo, d, h, mi, s;
    } cases[] = {{2021, 3, 14, 15, 9, 26}, {1999, 12, 31, 23, 59, 59}, {2024, 2, 29, 0, 0, 1}};
    for (double zone : {0.0, 1.0})
    {
        CallBuiltIn(F_DateSetTimezone, {zone});
        for (const auto& c : cases)
        {
            const double date = CallBuiltIn(F_DateCreateDateTime, {c.y, c.mo, c.d, c.h, c.mi, c.s}).Real();
            EXPECT_EQ(c.y, CallBuiltIn(F_DateGetYear, {date}).Real());
            EXPECT_EQ(c.mo, CallBuiltIn(F_DateGetMonth, {date}).Real());
            EXPECT_EQ(c.d, CallBuiltIn(F_DateGetDay, {date}).Real());
            EXPECT_EQ(c.h, CallBuiltIn(F_DateGetHour, {date}).Real());
            EXPECT_EQ(c.mi, CallBuiltIn(F_DateGetMinute, {date}).Real());
            EXPECT_EQ(c.s, CallBuiltIn(F_DateGetSecond, {date}).Real());
        }
    }
    // The same fields name a moment three hours earlier in local time.
    CallBuiltIn(F_DateSetTimezone, {0.0});
    const double local = CallBuiltIn(F_DateCreateDate, {2021.0, 3.0, 14.0}).Real();
    UseUtc();
    const double utc = CallBuiltIn(F_DateCreateDate, {2021.0, 3.0, 14.0}).Real();
    // Local midnight is 21:00 UTC on the day before. The comparison allows for rounding because
    // three hours is not an exact fraction of a day.
    EXPECT_DOUBLE_EQ(3.0, CallBuiltIn(F_DateHourSpan, {local, utc}).Real());
}

TEST_F(DateFunctionsTest, TimezoneSwitch)
{
    EXPECT_EQ(0.0, CallBuiltIn(F_DateGetTimezone).Real());
    // A nonzero value other than 1 also selects UTC and reads back as 1.
    CallBuiltIn(F_DateSetTimezone, {5.0});
    EXPECT_EQ(1.0, CallBuiltIn(F_DateGetTimezone).Real());
    EXPECT_FALSE(g_Date.localTime);
    CallBuiltIn(F_DateSetTimezone, {0.0});
    EXPECT_TRUE(g_Date.localTime);
}

TEST_F(DateFunctionsTest, OfYearCountsAndWeeks)
{
    UseUtc();
    const double jan7 = CallBuiltIn(F_DateCreateDateTime, {2023.0, 1.0, 7.0, 0.0, 0.0, 0.0}).Real();
    const double jan8 = CallBuiltIn(F_DateCreateDateTime, {2023.0, 1.0, 8.0, 0.0, 0.0, 0.0}).Real();
    // Weeks are blocks of seven days from 1 January: the 7th is still in week 0 and the 8th begins
    // week 1.
    EXPECT_EQ(0.0, CallBuiltIn(F_DateGetWeek, {jan7}).Real());
    EXPECT_EQ(1.0, CallBuiltIn(F_DateGetWeek, {jan8}).Real());
    const double d = CallBuiltIn(F_DateCreateDateTime, {2023.0, 2.0, 2.0, 3.0, 4.0, 5.0}).Real();
    // The day counts from 1, 31 + 2 = 33, but the hours count the 32 full days before it: 32 * 24
    // + 3 = 771. Minutes and seconds build on that.
    EXPECT_EQ(33.0, CallBuiltIn(F_DateGetDayOfYear, {d}).Real());
    EXPECT_EQ(32.0 * 24 + 3, CallBuiltIn(F_DateGetHourOfYear, {d}).Real());
    EXPECT_EQ((32.0 * 24 + 3) * 60 + 4, CallBuiltIn(F_DateGetMinuteOfYear, {d}).Real());
    EXPECT_EQ(((32.0 * 24 + 3) * 60 + 4) * 60 + 5, CallBuiltIn(F_DateGetSecondOfYear, {d}).Real());
}

TEST_F(DateFunctionsTest, Increments)
{
    UseUtc();
    const double jan31 = CallBuiltIn(F_DateCreateDate, {2023.0, 1.0, 31.0}).Real();
    const double next = CallBuiltIn(F_DateIncMonth, {jan31, 1.0}).Real();
    // The day is carried over, not cut to the month's length: 31 February 2023 runs three days
    // past the 28th to 3 March. In the leap year 2024 it runs two days past the 29th.
    EXPECT_EQ(3.0, CallBuiltIn(F_DateGetMonth, {next}).Real());
    EXPECT_EQ(3.0, CallBuiltIn(F_DateGetDay, {next}).Real());
    const double january = CallBuiltIn(F_DateCreateDate, {2024.0, 1.0, 31.0}).Real();
    const double leap = CallBuiltIn(F_DateIncMonth, {january, 1.0}).Real();
    EXPECT_EQ(2.0, CallBuiltIn(F_DateGetDay, {leap}).Real());
    EXPECT_DOUBLE_EQ(jan31 + 14, CallBuiltIn(F_DateIncWeek, {jan31, 2.0}).Real());
    EXPECT_DOUBLE_EQ(jan31 + 1.0 / 24, CallBuiltIn(F_DateIncHour, {jan31, 1.0}).Real());
    // A date too large to split cannot be stepped and answers -1.
    EXPECT_EQ(-1.0, CallBuiltIn(F_DateIncDay, {1e300, 1.0}).Real());
}

TEST_F(DateFunctionsTest, ValidityChecks)
{
    // Real calendar days before 1970 count as invalid here.
    EXPECT_EQ(0.0, CallBuiltIn(F_DateValidDate, {1969.0, 12.0, 31.0}).Real());
    EXPECT_EQ(1.0, CallBuiltIn(F_DateValidDate, {2000.0, 2.0, 29.0}).Real());
    EXPECT_EQ(0.0, CallBuiltIn(F_DateValidDate, {1900.0, 2.0, 29.0}).Real());
    EXPECT_EQ(1.0, CallBuiltIn(F_DateValidDateTime, {2000.0, 2.0, 29.0, 23.0, 59.0, 59.0}).Real());
    // Hour 23 is the last valid one; 24 is refused, not carried into the next day.
    EXPECT_EQ(0.0, CallBuiltIn(F_DateValidDateTime, {2000.0, 2.0, 29.0, 24.0, 0.0, 0.0}).Real());
    EXPECT_EQ(0.0, CallBuiltIn(F_DateValidTime, {-1.0, 0.0, 0.0}).Real());
    EXPECT_EQ(1.0, CallBuiltIn(F_DateValidTime, {0.0, 0.0, 0.0}).Real());
}

TEST_F(DateFunctionsTest, SpansComparisonsAndParts)
{
    // A year is 365.25 days and a month a twelfth of that. Spans are never negative: the month and
    // day cases pass the later date first.
    EXPECT_DOUBLE_EQ(1.0, CallBuiltIn(F_DateYearSpan, {0.0, 365.25}).Real());
    EXPECT_DOUBLE_EQ(12.0, CallBuiltIn(F_DateMonthSpan, {365.25, 0.0}).Real());
    EXPECT_DOUBLE_EQ(1.0, CallBuiltIn(F_DateWeekSpan, {0.0, 7.0}).Real());
    EXPECT_EQ(2.0, CallBuiltIn(F_DateDaySpan, {3.0, 1.0}).Real());
    EXPECT_EQ(1440.0, CallBuiltIn(F_DateMinuteSpan, {1.0, 2.0}).Real());
    EXPECT_EQ(86400.0, CallBuiltIn(F_DateSecondSpan, {1.0, 2.0}).Real());
    // Comparing times looks at the fraction alone and comparing dates at the whole part alone, so
    // each pair is equal although the full numbers differ.
    EXPECT_EQ(0.0, CallBuiltIn(F_DateCompareTime, {1.25, 7.25}).Real());
    EXPECT_EQ(0.0, CallBuiltIn(F_DateCompareDate, {7.25, 7.75}).Real());
    EXPECT_EQ(-1.0, CallBuiltIn(F_DateCompareDateTime, {7.25, 7.75}).Real());
    EXPECT_EQ(1.0, CallBuiltIn(F_DateCompareDateTime, {8.0, 7.75}).Real());
    EXPECT_EQ(7.0, CallBuiltIn(F_DateDateOf, {7.75}).Real());
    EXPECT_EQ(0.75, CallBuiltIn(F_DateTimeOf, {7.75}).Real());
}

TEST_F(DateFunctionsTest, CurrentMomentAndToday)
{
    const double now = CallBuiltIn(F_DateCurrentDateTime).Real();
    // The tolerance is two seconds in days. The current date and the current time both carry the
    // full moment; neither is cut to its part.
    EXPECT_NEAR(now, CallBuiltIn(F_DateCurrentDate).Real(), 2.0 / 86400);
    EXPECT_NEAR(now, CallBuiltIn(F_DateCurrentTime).Real(), 2.0 / 86400);
    EXPECT_EQ(1.0, CallBuiltIn(F_DateIsToday, {now}).Real());
    // 400 days back always falls in an earlier year.
    EXPECT_EQ(0.0, CallBuiltIn(F_DateIsToday, {now - 400}).Real());
}

TEST_F(DateFunctionsTest, TextsAndSplitFailures)
{
    UseUtc();
    const double d = CallBuiltIn(F_DateCreateDateTime, {2000.0, 1.0, 2.0, 3.0, 4.0, 5.0}).Real();
    EXPECT_NE("", CallBuiltIn(F_DateDateTimeString, {d}).Text());
    EXPECT_NE(std::string::npos, CallBuiltIn(F_DateTimeString, {d}).Text().find("03:04:05"));
    EXPECT_NE("invalid time", CallBuiltIn(F_DateDateString, {d}).Text());
    EXPECT_EQ("invalid time", CallBuiltIn(F_DateDateString, {1e300}).Text());
    EXPECT_EQ(-1.0, CallBuiltIn(F_DateGetYear, {1e300}).Real());
    EXPECT_EQ(0.0, CallBuiltIn(F_DateGetDayOfYear, {1e300}).Real());
    EXPECT_EQ(0.0, CallBuiltIn(F_DateDaysInMonth, {1e300}).Real());
    // The failure value here is the length of a common year, which agrees with the 0 from the
    // leap-year check below.
    EXPECT_EQ(365.0, CallBuiltIn(F_DateDaysInYear, {1e300}).Real());
    EXPECT_EQ(0.0, CallBuiltIn(F_DateLeapYear, {1e300}).Real());
}

TEST_F(DateFunctionsTest, CreatingBefore1970RaisesTheConversionError)
{
    UseUtc();
    const double d = CallBuiltIn(F_DateCreateDate, {1969.0, 12.0, 31.0}).Real();
    EXPECT_TRUE(Reported("invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect"));
    // The error does not stop the routine from answering: the result is the date one second before
    // 1970.
    EXPECT_EQ(Date_FromSeconds(-1), d);
}

TEST_F(DateFunctionsTest, MomentsBefore1970AnswerTheFailureValues)
{
    UseUtc();
    const double refused = CallBuiltIn(F_DateCreateDateTime, {1969.0, 12.0, 31.0, 12.0, 0.0, 0.0}).Real();
    EXPECT_TRUE(Reported("invalid date conversion"));
    // One date comes from a refused creation, the other is made directly, 200 days before 1970.
    const double dates[] = {refused, Date_FromSeconds(-86400 * 200)};
    const struct
    {
        BuiltInRoutine routine;
        double failure;
    } numbers[] = {
        {F_DateGetYear, -1},      {F_DateGetMonth, -1},       {F_DateGetWeek, -1},
        {F_DateGetDay, -1},       {F_DateGetHour, -1},        {F_DateGetMinute, -1},
        {F_DateGetSecond, -1},    {F_DateGetWeekday, -1},     {F_DateGetDayOfYear, 0},
        {F_DateGetHourOfYear, 0}, {F_DateGetMinuteOfYear, 0}, {F_DateGetSecondOfYear, 0},
        {F_DateDaysInMonth, 0},   {F_DateDaysInYear, 365},    {F_DateLeapYear, 0},
        {F_DateIsToday, 0},
    };
    const BuiltInRoutine increments[] = {F_DateIncYear, F_DateIncMonth,  F_DateIncWeek,  F_DateIncDay,
                                         F_DateIncHour, F_DateIncMinute, F_DateIncSecond};
    const BuiltInRoutine texts[] = {F_DateDateTimeString, F_DateDateString, F_DateTimeString};
    // Both settings must fail alike, because the moment itself is what counts: one second before
    // 1970 in UTC already reads 02:59:59 on 1 January in the pinned zone.
    for (double zone : {0.0, 1.0})
    {
        CallBuiltIn(F_DateSetTimezone, {zone});
        for (double date : dates)
        {
            for (const auto& n : numbers)
            {
                EXPECT_EQ(n.failure, CallBuiltIn(n.routine, {date}).Real()) << n.failure;
            }
            // The date has to split before it is stepped. Adding a year to the one 200 days before
            // 1970 would land after it, and the answer is still -1.
            for (BuiltInRoutine inc : increments)
                EXPECT_EQ(-1.0, CallBuiltIn(inc, {date, 1.0}).Real());
            for (BuiltInRoutine text : texts)
                EXPECT_EQ("invalid time", CallBuiltIn(text, {date}).Text());
        }
    }
    // Stepping back from the first day of 1970 leaves the dates that split.
    const double first = CallBuiltIn(F_DateCreateDate, {1970.0, 1.0, 1.0}).Real();
    EXPECT_EQ(1970.0, CallBuiltIn(F_DateGetYear, {first}).Real());
    EXPECT_EQ(-1.0, CallBuiltIn(F_DateIncDay, {first, -1.0}).Real());
}

TEST_F(DateFunctionsTest, CreateTimeAnswersTheTimeOfDayWithoutAnError)
{
    for (double zone : {0.0, 1.0})
    {
        CallBuiltIn(F_DateSetTimezone, {zone});
        // 01:30 local time on 1970-01-01 lies before 1970 in UTC here.
        for (double hour : {1.0, 10.0})
        {
            // At hour 1 the local time 01:20:30 is 22:20:30 UTC on the previous day, the kind of
            // moment that makes creating a date fail. A time of day must still raise nothing and
            // split back into its own fields; hour 10 is the ordinary case.
            const double t = CallBuiltIn(F_DateCreateTime, {hour, 20.0, 30.0}).Real();
            EXPECT_EQ("", std::string(Error_LastText()));
            EXPECT_EQ(ROOM_REQUEST_NONE, RoomRequest);
            EXPECT_EQ(hour, CallBuiltIn(F_DateGetHour, {t}).Real());
            EXPECT_EQ(20.0, CallBuiltIn(F_DateGetMinute, {t}).Real());
            EXPECT_EQ(30.0, CallBuiltIn(F_DateGetSecond, {t}).Real());
        }
    }
}

} // namespace
