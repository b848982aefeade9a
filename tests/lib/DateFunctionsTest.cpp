#include "lib/DateFunctions.h"

#include "lib/BuiltInTestSupport.h"
#include "lib/DateTime.h"
#include "support/ScopedTimeZone.h"

namespace {

// Local time is pinned to UTC+3 with no daylight saving.
class DateFunctionsTest : public BuiltInTest {
protected:
    void SetUp() override {
        BuiltInTest::SetUp();
        g_Date = DateState{};
    }
    void TearDown() override {
        g_Date = DateState{};
        BuiltInTest::TearDown();
    }
    static void UseUtc() { Call(F_DateSetTimezone, {1.0}); }

private:
    ScopedTimeZone tz_{"XST-3"};
};

TEST_F(DateFunctionsTest, CreateAndSplitInUtc) {
    UseUtc();
    const double d = Call(F_DateCreateDateTime, {2000.0, 1.0, 1.0, 0.0, 0.0, 0.0}).Real();
    EXPECT_EQ(36526.000005787035, d);
    EXPECT_EQ(d, Call(F_DateCreateDate, {2000.0, 1.0, 1.0}).Real());
    const struct {
        BuiltInRoutine routine;
        double expected;
    } parts[] = {{F_DateGetYear, 2000},    {F_DateGetMonth, 1},     {F_DateGetDay, 1},
                 {F_DateGetWeekday, 6},    {F_DateGetDayOfYear, 1}, {F_DateGetWeek, 0},
                 {F_DateDaysInMonth, 31},  {F_DateDaysInYear, 366}, {F_DateLeapYear, 1}};
    for (const auto& p : parts) EXPECT_EQ(p.expected, Call(p.routine, {d}).Real()) << p.expected;
}

TEST_F(DateFunctionsTest, RoundTripsFollowTheSwitch) {
    const struct {
        double y, mo, d, h, mi, s;
    } cases[] = {{2021, 3, 14, 15, 9, 26}, {1999, 12, 31, 23, 59, 59}, {2024, 2, 29, 0, 0, 1}};
    for (double zone : {0.0, 1.0}) {
        Call(F_DateSetTimezone, {zone});
        for (const auto& c : cases) {
            const double date = Call(F_DateCreateDateTime, {c.y, c.mo, c.d, c.h, c.mi, c.s}).Real();
            EXPECT_EQ(c.y, Call(F_DateGetYear, {date}).Real());
            EXPECT_EQ(c.mo, Call(F_DateGetMonth, {date}).Real());
            EXPECT_EQ(c.d, Call(F_DateGetDay, {date}).Real());
            EXPECT_EQ(c.h, Call(F_DateGetHour, {date}).Real());
            EXPECT_EQ(c.mi, Call(F_DateGetMinute, {date}).Real());
            EXPECT_EQ(c.s, Call(F_DateGetSecond, {date}).Real());
        }
    }
    // The same fields name a moment three hours earlier in local time.
    Call(F_DateSetTimezone, {0.0});
    const double local = Call(F_DateCreateDate, {2021.0, 3.0, 14.0}).Real();
    UseUtc();
    const double utc = Call(F_DateCreateDate, {2021.0, 3.0, 14.0}).Real();
    EXPECT_DOUBLE_EQ(3.0, Call(F_DateHourSpan, {local, utc}).Real());
}

TEST_F(DateFunctionsTest, TimezoneSwitch) {
    EXPECT_EQ(0.0, Call(F_DateGetTimezone, {}).Real());
    Call(F_DateSetTimezone, {5.0});
    EXPECT_EQ(1.0, Call(F_DateGetTimezone, {}).Real());
    EXPECT_FALSE(g_Date.localTime);
    Call(F_DateSetTimezone, {0.0});
    EXPECT_TRUE(g_Date.localTime);
}

TEST_F(DateFunctionsTest, OfYearCountsAndWeeks) {
    UseUtc();
    const double jan7 = Call(F_DateCreateDateTime, {2023.0, 1.0, 7.0, 0.0, 0.0, 0.0}).Real();
    const double jan8 = Call(F_DateCreateDateTime, {2023.0, 1.0, 8.0, 0.0, 0.0, 0.0}).Real();
    EXPECT_EQ(0.0, Call(F_DateGetWeek, {jan7}).Real());
    EXPECT_EQ(1.0, Call(F_DateGetWeek, {jan8}).Real());
    const double d = Call(F_DateCreateDateTime, {2023.0, 2.0, 2.0, 3.0, 4.0, 5.0}).Real();
    EXPECT_EQ(33.0, Call(F_DateGetDayOfYear, {d}).Real());
    EXPECT_EQ(32.0 * 24 + 3, Call(F_DateGetHourOfYear, {d}).Real());
    EXPECT_EQ((32.0 * 24 + 3) * 60 + 4, Call(F_DateGetMinuteOfYear, {d}).Real());
    EXPECT_EQ(((32.0 * 24 + 3) * 60 + 4) * 60 + 5, Call(F_DateGetSecondOfYear, {d}).Real());
}

TEST_F(DateFunctionsTest, Increments) {
    UseUtc();
    const double jan31 = Call(F_DateCreateDate, {2023.0, 1.0, 31.0}).Real();
    const double next = Call(F_DateIncMonth, {jan31, 1.0}).Real();
    EXPECT_EQ(3.0, Call(F_DateGetMonth, {next}).Real());
    EXPECT_EQ(3.0, Call(F_DateGetDay, {next}).Real());
    const double leap = Call(F_DateIncMonth, {Call(F_DateCreateDate, {2024.0, 1.0, 31.0}).Real(), 1.0}).Real();
    EXPECT_EQ(2.0, Call(F_DateGetDay, {leap}).Real());
    EXPECT_DOUBLE_EQ(jan31 + 14, Call(F_DateIncWeek, {jan31, 2.0}).Real());
    EXPECT_DOUBLE_EQ(jan31 + 1.0 / 24, Call(F_DateIncHour, {jan31, 1.0}).Real());
    EXPECT_EQ(-1.0, Call(F_DateIncDay, {1e300, 1.0}).Real());
}

TEST_F(DateFunctionsTest, ValidityChecks) {
    EXPECT_EQ(0.0, Call(F_DateValidDate, {1969.0, 12.0, 31.0}).Real());
    EXPECT_EQ(1.0, Call(F_DateValidDate, {2000.0, 2.0, 29.0}).Real());
    EXPECT_EQ(0.0, Call(F_DateValidDate, {1900.0, 2.0, 29.0}).Real());
    EXPECT_EQ(1.0, Call(F_DateValidDateTime, {2000.0, 2.0, 29.0, 23.0, 59.0, 59.0}).Real());
    EXPECT_EQ(0.0, Call(F_DateValidDateTime, {2000.0, 2.0, 29.0, 24.0, 0.0, 0.0}).Real());
    EXPECT_EQ(0.0, Call(F_DateValidTime, {-1.0, 0.0, 0.0}).Real());
    EXPECT_EQ(1.0, Call(F_DateValidTime, {0.0, 0.0, 0.0}).Real());
}

TEST_F(DateFunctionsTest, SpansComparisonsAndParts) {
    EXPECT_DOUBLE_EQ(1.0, Call(F_DateYearSpan, {0.0, 365.25}).Real());
    EXPECT_DOUBLE_EQ(12.0, Call(F_DateMonthSpan, {365.25, 0.0}).Real());
    EXPECT_DOUBLE_EQ(1.0, Call(F_DateWeekSpan, {0.0, 7.0}).Real());
    EXPECT_EQ(2.0, Call(F_DateDaySpan, {3.0, 1.0}).Real());
    EXPECT_EQ(1440.0, Call(F_DateMinuteSpan, {1.0, 2.0}).Real());
    EXPECT_EQ(86400.0, Call(F_DateSecondSpan, {1.0, 2.0}).Real());
    EXPECT_EQ(0.0, Call(F_DateCompareTime, {1.25, 7.25}).Real());
    EXPECT_EQ(0.0, Call(F_DateCompareDate, {7.25, 7.75}).Real());
    EXPECT_EQ(-1.0, Call(F_DateCompareDateTime, {7.25, 7.75}).Real());
    EXPECT_EQ(1.0, Call(F_DateCompareDateTime, {8.0, 7.75}).Real());
    EXPECT_EQ(7.0, Call(F_DateDateOf, {7.75}).Real());
    EXPECT_EQ(0.75, Call(F_DateTimeOf, {7.75}).Real());
}

TEST_F(DateFunctionsTest, CurrentMomentAndToday) {
    const double now = Call(F_DateCurrentDateTime, {}).Real();
    EXPECT_NEAR(now, Call(F_DateCurrentDate, {}).Real(), 2.0 / 86400);
    EXPECT_NEAR(now, Call(F_DateCurrentTime, {}).Real(), 2.0 / 86400);
    EXPECT_EQ(1.0, Call(F_DateIsToday, {now}).Real());
    EXPECT_EQ(0.0, Call(F_DateIsToday, {now - 400}).Real());
}

TEST_F(DateFunctionsTest, TextsAndSplitFailures) {
    UseUtc();
    const double d = Call(F_DateCreateDateTime, {2000.0, 1.0, 2.0, 3.0, 4.0, 5.0}).Real();
    EXPECT_NE("", Call(F_DateDateTimeString, {d}).Text());
    EXPECT_NE(std::string::npos, Call(F_DateTimeString, {d}).Text().find("03:04:05"));
    EXPECT_NE("invalid time", Call(F_DateDateString, {d}).Text());
    EXPECT_EQ("invalid time", Call(F_DateDateString, {1e300}).Text());
    EXPECT_EQ(-1.0, Call(F_DateGetYear, {1e300}).Real());
    EXPECT_EQ(0.0, Call(F_DateGetDayOfYear, {1e300}).Real());
    EXPECT_EQ(0.0, Call(F_DateDaysInMonth, {1e300}).Real());
    EXPECT_EQ(365.0, Call(F_DateDaysInYear, {1e300}).Real());
    EXPECT_EQ(0.0, Call(F_DateLeapYear, {1e300}).Real());
}

TEST_F(DateFunctionsTest, CreatingBefore1970RaisesTheConversionError) {
    UseUtc();
    const double d = Call(F_DateCreateDate, {1969.0, 12.0, 31.0}).Real();
    EXPECT_TRUE(Reported("invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect"));
    EXPECT_EQ(Date_FromSeconds(-1), d);
}

TEST_F(DateFunctionsTest, MomentsBefore1970AnswerTheFailureValues) {
    UseUtc();
    const double refused = Call(F_DateCreateDateTime, {1969.0, 12.0, 31.0, 12.0, 0.0, 0.0}).Real();
    EXPECT_TRUE(Reported("invalid date conversion"));
    const double dates[] = {refused, Date_FromSeconds(-86400 * 200)};
    const struct {
        BuiltInRoutine routine;
        double failure;
    } numbers[] = {
        {F_DateGetYear, -1},        {F_DateGetMonth, -1},        {F_DateGetWeek, -1},
        {F_DateGetDay, -1},         {F_DateGetHour, -1},         {F_DateGetMinute, -1},
        {F_DateGetSecond, -1},      {F_DateGetWeekday, -1},      {F_DateGetDayOfYear, 0},
        {F_DateGetHourOfYear, 0},   {F_DateGetMinuteOfYear, 0},  {F_DateGetSecondOfYear, 0},
        {F_DateDaysInMonth, 0},     {F_DateDaysInYear, 365},     {F_DateLeapYear, 0},
        {F_DateIsToday, 0},
    };
    const BuiltInRoutine increments[] = {F_DateIncYear,   F_DateIncMonth,  F_DateIncWeek,  F_DateIncDay,
                                         F_DateIncHour,   F_DateIncMinute, F_DateIncSecond};
    const BuiltInRoutine texts[] = {F_DateDateTimeString, F_DateDateString, F_DateTimeString};
    for (double zone : {0.0, 1.0}) {
        Call(F_DateSetTimezone, {zone});
        for (double date : dates) {
            for (const auto& n : numbers) EXPECT_EQ(n.failure, Call(n.routine, {date}).Real()) << n.failure;
            for (BuiltInRoutine inc : increments) EXPECT_EQ(-1.0, Call(inc, {date, 1.0}).Real());
            for (BuiltInRoutine text : texts) EXPECT_EQ("invalid time", Call(text, {date}).Text());
        }
    }
    // Stepping back from the first day of 1970 leaves the dates that split.
    const double first = Call(F_DateCreateDate, {1970.0, 1.0, 1.0}).Real();
    EXPECT_EQ(1970.0, Call(F_DateGetYear, {first}).Real());
    EXPECT_EQ(-1.0, Call(F_DateIncDay, {first, -1.0}).Real());
}

TEST_F(DateFunctionsTest, CreateTimeAnswersTheTimeOfDayWithoutAnError) {
    for (double zone : {0.0, 1.0}) {
        Call(F_DateSetTimezone, {zone});
        // 01:30 local time on 1970-01-01 lies before 1970 in UTC here.
        for (double hour : {1.0, 10.0}) {
            const double t = Call(F_DateCreateTime, {hour, 20.0, 30.0}).Real();
            EXPECT_EQ("", std::string(Error_LastText()));
            EXPECT_EQ(ROOM_REQUEST_NONE, RoomRequest);
            EXPECT_EQ(hour, Call(F_DateGetHour, {t}).Real());
            EXPECT_EQ(20.0, Call(F_DateGetMinute, {t}).Real());
            EXPECT_EQ(30.0, Call(F_DateGetSecond, {t}).Real());
        }
    }
}

}  // namespace
