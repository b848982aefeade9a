/*
 * Pins down date arithmetic on time values, counted in milliseconds from the start of 1970 in UTC,
 * at two levels. The JsTime tests call the C++ functions directly: they split times into calendar
 * fields, build days and times back up, clip them and parse text. The JsDateLibraryTest tests go
 * through the script-visible Date and RegExp functions, on a library that LibraryTest rebuilds for
 * each test. A script error there stays pending until Thrown() reads and clears it, so every call
 * expected to throw is followed by its own check.
 */
#include <cmath>
#include <string>
#include <vector>

#include "LibraryTest.h"
#include "objmodel/JsTime.h"

namespace
{

// 2000-01-01T00:00:00Z and the day of 2000-03-01.
constexpr double kYear2000 = 946684800000.0;
// 10957 days up to 2000-01-01, then 31 for January and 29 for the leap February: 10957 + 60 =
// 11017.
constexpr double kMarch2000Day = 11017;

TEST(JsTime, YearsMonthsAndDatesOfTimeValues)
{
    struct Case
    {
        double t;
        double year;
        int month;
        int date;
    };
    const double leapDay2000 = kYear2000 + 59 * kMsPerDay;
    // Months count from 0 and dates from 1. The cases sit on edges: -1 must round down into 1969
    // rather than toward zero, and day 59 of 2000 is 29 February (31 + 28 days precede it), with 1
    // March a day later.
    for (const Case& c : {Case{0, 1970, 0, 1}, Case{-1, 1969, 11, 31}, Case{leapDay2000, 2000, 1, 29},
                          Case{leapDay2000 + kMsPerDay, 2000, 2, 1}, Case{kYear2000 - 1, 1999, 11, 31},
                          Case{1e12, 2001, 8, 9}, Case{-62167219200000.0, 0, 0, 1}})
    {
        EXPECT_EQ(JS_YearFromTime(c.t), c.year) << c.t;
        EXPECT_EQ(JS_MonthFromTime(c.t), c.month) << c.t;
        EXPECT_EQ(JS_DateFromTime(c.t), c.date) << c.t;
    }
    EXPECT_TRUE(std::isnan(JS_YearFromTime(NAN)));
    EXPECT_TRUE(std::isnan(JS_YearFromTime(INFINITY)));
}

TEST(JsTime, LeapYears)
{
    for (double year : {1996.0, 2000.0, 2400.0, 0.0})
        EXPECT_EQ(JS_DaysInYear(year), 366) << year;
    // Centuries not divisible by 400 are common years, and NaN falls in with them instead of
    // spreading.
    for (double year : {1900.0, 1999.0, 2100.0, std::nan("")})
        EXPECT_EQ(JS_DaysInYear(year), 365) << year;
    EXPECT_EQ(JS_DayFromYear(1970), 0);
    // 30 years of 365 days plus the 7 leap days of 1972 to 1996: 10950 + 7.
    EXPECT_EQ(JS_DayFromYear(2000), 10957);
}

TEST(JsTime, MakeDayCarriesMonthsIntoYears)
{
    EXPECT_EQ(JS_MakeDay(2000, 2, 1), kMarch2000Day);
    EXPECT_EQ(JS_MakeDay(1999, 2, 1), JS_MakeDay(1999, 1, 29));
    EXPECT_EQ(JS_MakeDay(2000, 14, 1), JS_MakeDay(2001, 2, 1));
    // The carry rounds down: month -1 is year -1 with month 11 left over, so December 1999.
    EXPECT_EQ(JS_MakeDay(2000, -1, 1), JS_MakeDay(1999, 11, 1));
    EXPECT_EQ(JS_MakeDay(2000, 0, 0), JS_MakeDay(1999, 11, 31));
    EXPECT_EQ(JS_MakeDay(2000.7, 0.9, 1.9), JS_MakeDay(2000, 0, 1));
    EXPECT_TRUE(std::isnan(JS_MakeDay(2000, NAN, 1)));
    EXPECT_TRUE(std::isnan(JS_MakeDay(INFINITY, 0, 1)));
    // Months so large that m - floor(m / 12) * 12 rounds away from 0 to 11;
    // the month within the year is still the exact remainder.
    struct LargeMonth
    {
        double month;
        double monthInYear;
    };
    // The first month divided by 12 is about 3.6e16, where doubles lie 8 apart, so a month rebuilt
    // from that quotient can be off by whole years. Negating the month turns remainder 4 into 12 -
    // 4 = 8.
    for (const LargeMonth& c : {LargeMonth{4.3346412859326112e+17, 4}, LargeMonth{-4.3346412859326112e+17, 8},
                                LargeMonth{7.3695041470925343e+18, 8}})
        EXPECT_EQ(JS_MakeDay(0, c.month, 1), JS_MakeDay(std::floor(c.month / 12), c.monthInYear, 1))
            << c.month;

    // Fractions are floored, not cut toward zero: -1.5 hours becomes -2, as -1.5 ms does in
    // JS_TimeClip below.
    EXPECT_EQ(JS_MakeTime(-1.5, 0, 0, 0), -2 * kMsPerHour);
    EXPECT_EQ(JS_MakeTime(1, 2, 3, 4.9), 3723004);
    EXPECT_TRUE(std::isnan(JS_MakeTime(0, INFINITY, 0, 0)));
    EXPECT_EQ(JS_MakeDate(1, 5), kMsPerDay + 5);
    EXPECT_TRUE(std::isnan(JS_MakeDate(NAN, 0)));

    // The limit itself is still valid. One more millisecond is exactly representable, being below
    // 2^53, so the next check really tests the boundary.
    EXPECT_EQ(JS_TimeClip(8.64e15), 8.64e15);
    EXPECT_TRUE(std::isnan(JS_TimeClip(8.64e15 + 1)));
    EXPECT_EQ(JS_TimeClip(-1.5), -2);
}

TEST(JsTime, ParsesTheDateTimeForm)
{
    struct Case
    {
        const char* text;
        double expected;
    };
    // A zone offset is subtracted, so +01:00 gives an earlier time and -01:30 a later one; text
    // without a zone counts as UTC. Parts left out take their lowest value. "2000-1-05" yields 1
    // January, its 05 having no effect, and "abc" gives 0, not NaN.
    for (const Case& c : {
             Case{"2000-01-01T00:00:00.500+01:00", kYear2000 - kMsPerHour + 500},
             Case{"2000-01-01T00:00:00.500-01:30", kYear2000 + 1.5 * kMsPerHour + 500},
             Case{"2000-01-01", kYear2000},
             Case{"2000-03-01T12:30", kMarch2000Day * kMsPerDay + 12.5 * kMsPerHour},
             Case{"2000-01-01T00:00:00.000Z", kYear2000},
             Case{"2000", kYear2000},
             Case{"2000-1-05", kYear2000},
             Case{"abc", 0},
             Case{"", 0},
             Case{"1970-01-01T00:00:01", 1000},
         })
        EXPECT_EQ(JS_ParseDateText(c.text), c.expected) << c.text;
}

using JsDateLibraryTest = LibraryTest;

TEST_F(JsDateLibraryTest, UTCParseAndNow)
{
    struct Case
    {
        std::vector<HeldValue> args;
        double expected;
    };
    // Years 0 to 99 mean 1900 onwards, so 99 is 1999 while 100 stays the year 100. A call without
    // arguments acts like year 0.
    for (const Case& c : {Case{{99, 0}, JS_MakeDay(1999, 0, 1) * kMsPerDay},
                          Case{{100, 0}, JS_MakeDay(100, 0, 1) * kMsPerDay},
                          Case{{2000, 1, 29, 1, 2, 3, 4}, (kYear2000 + 59 * kMsPerDay) + 3723004},
                          Case{{}, JS_MakeDay(1900, 0, 1) * kMsPerDay}})
        EXPECT_EQ(Call("Date.UTC", c.args).Real(), c.expected);
    EXPECT_TRUE(std::isnan(Call("Date.UTC", {300000, 0}).Real()));
    // The runner's real conversion reads NaN as 0, a year that gains 1900.
    EXPECT_EQ(Call("Date.UTC", {NAN}).Real(), JS_MakeDay(1900, 0, 1) * kMsPerDay);
    EXPECT_EQ(Call("Date.parse", {"2000-01-01"}).Real(), kYear2000);

    const double now = Call("Date.now").Real();
    // The clock is read in whole seconds, so the milliseconds are zero.
    EXPECT_EQ(std::fmod(now, 1000), 0);
    EXPECT_GT(now, kYear2000);
}

TEST_F(JsDateLibraryTest, ConstructorAndToISOString)
{
    struct Case
    {
        std::vector<HeldValue> args;
        const char* expected;
    };
    for (const Case& c : {Case{{0}, "1970-01-01T00:00:00.000Z"}, Case{{1e12}, "2001-09-09T01:46:40.000Z"},
                          Case{{"2000-01-01T00:00:00.500+01:00"}, "1999-12-31T23:00:00.500Z"},
                          Case{{2000, 1, 29, 23, 59, 59, 999}, "2000-02-29T23:59:59.999Z"},
                          Case{{99, 11}, "1999-12-01T00:00:00.000Z"}})
    {
        HeldValue date = New("Date", c.args);
        ASSERT_EQ(date.Kind(), VALUE_KIND_OBJECT);
        EXPECT_TRUE(JS_HasClass(date.obj, "Date"));
        EXPECT_EQ(JS_PrototypeOf(date.obj), g_JSWellKnown.datePrototype);
        EXPECT_EQ(Call("Date.prototype.toISOString", {}, date.obj).Text(), c.expected);
    }
    // An invalid date, one beyond the valid range, and an object that is no
    // date have no fields.
    for (ZxObjectBase* self : {New("Date", {300000, 0}).obj, New("Date", {1e300}).obj, NewObject()})
    {
        // The result is ignored because the outcome is the pending RangeError.
        Call("Date.prototype.toISOString", {}, self);
        EXPECT_EQ(Thrown(), "RangeError: NoMessage");
    }
    EXPECT_GT(Get(New("Date").obj, "[[PrimitiveValue]]").real, kYear2000);
}

TEST_F(JsDateLibraryTest, UnimplementedNamesThrowAndLengthsAreSet)
{
    EXPECT_EQ(Get(Find("Date"), "length").real, 7);
    EXPECT_EQ(Get(Find("Date.UTC"), "length").real, 7);
    HeldValue date = New("Date", {0});
    // These functions exist and can be looked up, but calling one throws; scripts can therefore
    // detect the name without being able to use it.
    for (const char* name : {"getTime", "toString", "valueOf", "getUTCFullYear", "setTime", "toJSON"})
    {
        ZxObjectBase* function = Find(std::string("Date.prototype.") + name);
        ASSERT_NE(function, nullptr) << name;
        EXPECT_EQ(Get(function, "length").real, 0);
        Invoke(date.obj, function, {});
        EXPECT_EQ(Thrown(), "ReferenceError: unimplemented function") << name;
    }
    Call("Date", {0});
    EXPECT_EQ(Thrown(), "ReferenceError: unimplemented function");
    New("RegExp", {"a"});
    EXPECT_EQ(Thrown(), "ReferenceError: unimplemented function");
    Call("RegExp", {"a"});
    EXPECT_EQ(Thrown(), "ReferenceError: unimplemented function");
    for (const char* name : {"toString", "exec", "test"})
    {
        Call(std::string("RegExp.prototype.") + name, {"a"});
        EXPECT_EQ(Thrown(), "ReferenceError: unimplemented function") << name;
    }
    EXPECT_TRUE(JS_HasClass(Find("RegExp.prototype"), "RegExp"));
}

} // namespace
