/*
 * Gives scripts their date functions: each reads its arguments by index, leaves the calendar work
 * to the Date_ calls and sets a real or a string as the result. A date is a real number counted in
 * days, so spans and comparisons are plain arithmetic. Most functions are one line over a shared
 * helper that takes the varying part as a function pointer, factor, field or format. Creating,
 * splitting and formatting also depend on g_Date.localTime, which date_set_timezone changes for
 * the calls that follow. The table at the end binds the script names to the functions.
 */
#include "lib/DateFunctions.h"

#include <cmath>
#include <ctime>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/ScriptValue.h"
#include "lib/DateTime.h"

namespace
{
// Raised for any failed creation, whichever of the three create functions it came from.
const char* const kInvalidConversion =
    "invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect";

// The common end of the create functions. The result is set in either case, so a script that goes
// on after a suppressed error still gets a number.
void AnswerCreated(ScriptValue& result, bool ok, double date)
{
    // A raised error ends the run; while errors are suppressed it returns and
    // the value made from t = -1 is answered.
    if (!ok) Error_Raise("%s", kInvalidConversion);
    result.SetReal(date);
}

// Takes year, month and day from arguments 0 to 2, and the time from 3 to 5. Without a time those
// three fields keep their initial values, and arguments the shorter functions do not have are not
// touched.
DateFields ReadFields(ScriptValue* args, bool withTime)
{
    DateFields f{};
    f.year = ZXGI32(args, 0);
    f.month = ZXGI32(args, 1);
    f.day = ZXGI32(args, 2);
    if (withTime)
    {
        f.hour = ZXGI32(args, 3);
        f.minute = ZXGI32(args, 4);
        f.second = ZXGI32(args, 5);
    }
    return f;
}

// Splits argument 0 by the switch and answers a number taken from it, or the
// failure value when the date cannot be split.
using TmField = double (*)(const std::tm&);
// The field function runs only after a successful split, so it may rely on a filled tm. The
// failure value differs by caller: -1 for the plain calendar fields, 0 or 365 for others.
void SplitAnswer(ScriptValue& result, ScriptValue* args, TmField field, double failure)
{
    std::tm tm{};
    // The switch is read at the time of the call: the same date can split into another hour or day
    // after date_set_timezone.
    result.SetReal(Date_Split(ZXGR(args, 0), g_Date.localTime, &tm) ? field(tm) : failure);
}

// Adds a whole number of units, argument 1, to the date in argument 0. The time zone switch is not
// passed on here.
void Increment(ScriptValue& result, ScriptValue* args, DateField field)
{
    const double date = ZXGR(args, 0);
    const int32_t amount = ZXGI32(args, 1);
    double out = -1.0;
    // Whatever a failed increment left in out is put back to -1, the answer a script can test for.
    if (!Date_Increment(date, field, amount, &out)) out = -1.0;
    result.SetReal(out);
}

// The distance between two dates in days, times the units in a day. The order of the dates does
// not matter: 2.0 and 3.5 with a factor of 24 give 36 either way.
void Span(ScriptValue& result, ScriptValue* args, double factor)
{
    const double a = ZXGR(args, 0);
    const double b = ZXGR(args, 1);
    result.SetReal(std::fabs(a - b) * factor);
}

using Reduce = double (*)(double);
// Reduces both dates the same way before comparing, so the reduction decides which part of them
// counts. The answer is that of Date_Compare.
void Compare(ScriptValue& result, ScriptValue* args, Reduce reduce)
{
    const double a = ZXGR(args, 0);
    const double b = ZXGR(args, 1);
    result.SetReal(Date_Compare(reduce(a), reduce(b)));
}

// The format is a strftime pattern, applied to the date as split by the current time zone switch.
void Text(ScriptValue& result, ScriptValue* args, const char* format)
{
    result.SetString(Date_Format(ZXGR(args, 0), g_Date.localTime, format).c_str());
}

// tm_year counts from 1900, so 124 is the year 2024. The double lets this function serve directly
// as a TmField.
double Year(const std::tm& tm)
{
    return tm.tm_year + 1900.0;
}
// Widens before adding 1900, so the sum can't overflow an int.
bool Leap(const std::tm& tm)
{
    return Date_IsLeapYear(static_cast<int64_t>(tm.tm_year) + 1900);
}
} // namespace

void F_DateCurrentDateTime(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(Date_Now());
}

// The same value as date_current_datetime, time of day included; date_date_of takes the day part
// from it.
void F_DateCurrentDate(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(Date_Now());
}

// The full moment here as well; date_time_of takes the time part from it.
void F_DateCurrentTime(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(Date_Now());
}

void F_DateCreateDateTime(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    DateFields f = ReadFields(args, true);
    // A year of 1850 thus gives the same date as 1900, with the other fields kept.
    if (f.year < 1900) f.year = 1900; // years before 1900 are raised to it
    double date = 0.0;
    const bool ok = Date_Create(f, g_Date.localTime, &date);
    AnswerCreated(result, ok, date);
}

// Unlike the creation with a time, the year goes on as the script gave it.
void F_DateCreateDate(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    double date = 0.0;
    const bool ok = Date_Create(ReadFields(args, false), g_Date.localTime, &date);
    AnswerCreated(result, ok, date);
}

// The time of day on 1970-01-01: with no date fields there is nothing else to
// build a moment on, and valid times must not end the run.
void F_DateCreateTime(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t hour = ZXGI32(args, 0);
    const int32_t minute = ZXGI32(args, 1);
    const int32_t second = ZXGI32(args, 2);
    double date = 0.0;
    const bool ok = Date_CreateTime(hour, minute, second, g_Date.localTime, &date);
    AnswerCreated(result, ok, date);
}

// Checks the year as given, without raising it to 1900 as the creation does. Date and time must
// both pass; the bool becomes 1 or 0.
void F_DateValidDateTime(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const DateFields f = ReadFields(args, true);
    result.SetReal(Date_ValidDate(f.year, f.month, f.day) && Date_ValidTime(f.hour, f.minute, f.second));
}

// Reads and checks three arguments, no time among them.
void F_DateValidDate(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const DateFields f = ReadFields(args, false);
    result.SetReal(Date_ValidDate(f.year, f.month, f.day));
}

void F_DateValidTime(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t hour = ZXGI32(args, 0);
    const int32_t minute = ZXGI32(args, 1);
    const int32_t second = ZXGI32(args, 2);
    result.SetReal(Date_ValidTime(hour, minute, second));
}

// This and the six functions after it differ only in the DateField they hand to Increment, and
// share its -1 on failure.
void F_DateIncYear(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Increment(result, args, DateField::Year);
}

void F_DateIncMonth(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Increment(result, args, DateField::Month);
}

void F_DateIncWeek(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Increment(result, args, DateField::Week);
}

void F_DateIncDay(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Increment(result, args, DateField::Day);
}

void F_DateIncHour(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Increment(result, args, DateField::Hour);
}

void F_DateIncMinute(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Increment(result, args, DateField::Minute);
}

void F_DateIncSecond(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Increment(result, args, DateField::Second);
}

// A year of -1 marks a date that could not be split.
void F_DateGetYear(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    SplitAnswer(result, args, Year, -1);
}

// tm_mon runs from 0 to 11, so one is added: December is 12.
void F_DateGetMonth(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    SplitAnswer(
        result, args, [](const std::tm& t) { return t.tm_mon + 1.0; }, -1);
}

// Weeks are plain runs of seven days from 1 January, counted from 0, whatever weekday the year
// starts on. 1 February has tm_yday 31 and is in week 4; 31 December is in week 52.
void F_DateGetWeek(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    SplitAnswer(
        result, args, [](const std::tm& t) { return t.tm_yday / 7 + 0.0; }, -1);
}

// tm_mday already counts from 1. Adding 0.0 makes the lambda return a double, without which it
// would not convert to a TmField; the functions below do the same.
void F_DateGetDay(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    SplitAnswer(
        result, args, [](const std::tm& t) { return t.tm_mday + 0.0; }, -1);
}

void F_DateGetHour(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    SplitAnswer(
        result, args, [](const std::tm& t) { return t.tm_hour + 0.0; }, -1);
}

void F_DateGetMinute(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    SplitAnswer(
        result, args, [](const std::tm& t) { return t.tm_min + 0.0; }, -1);
}

void F_DateGetSecond(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    SplitAnswer(
        result, args, [](const std::tm& t) { return t.tm_sec + 0.0; }, -1);
}

// Sunday is 0 and Saturday 6, as in tm_wday.
void F_DateGetWeekday(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    SplitAnswer(
        result, args, [](const std::tm& t) { return t.tm_wday + 0.0; }, -1);
}

// Adding a day's seconds before dividing makes the count start at 1: second 90000 of the year
// gives 176400 / 86400, day 2. The failure value 0 is therefore no valid day.
void F_DateGetDayOfYear(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    SplitAnswer(
        result, args,
        [](const std::tm& t) { return static_cast<double>((Date_SecondOfYear(t) + 86400) / 86400); }, 0);
}

// Whole hours passed since the year began: second 90000 is in hour 25. An answer of 0 is the first
// hour or a failed split.
void F_DateGetHourOfYear(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    SplitAnswer(
        result, args, [](const std::tm& t) { return static_cast<double>(Date_SecondOfYear(t) / 3600); }, 0);
}

// Whole minutes passed, counted from 0: second 90000 gives 1500.
void F_DateGetMinuteOfYear(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    SplitAnswer(
        result, args, [](const std::tm& t) { return static_cast<double>(Date_SecondOfYear(t) / 60); }, 0);
}

// The count that the day, hour and minute of the year are divided from. Here too 0 stands for the
// first second as well as for failure.
void F_DateGetSecondOfYear(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    SplitAnswer(
        result, args, [](const std::tm& t) { return static_cast<double>(Date_SecondOfYear(t)); }, 0);
}

// The factor is 1 / 365.25, an average year and not a calendar one: 730.5 days are 2 years, while
// 365 days come out just under 1.
void F_DateYearSpan(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Span(result, args, 0.0027378507871321013);
}

// The factor is 12 / 365.25, so a month is 30.4375 days whatever months lie between the dates.
void F_DateMonthSpan(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Span(result, args, 0.03285420944558522);
}

// The factor is 1 / 7; parts of a week stay in the answer, so 10.5 days are 1.5.
void F_DateWeekSpan(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Span(result, args, 0.14285714285714285);
}

// Dates are in days already, so the factor is 1 and the fraction is the part of a day.
void F_DateDaySpan(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Span(result, args, 1.0);
}

void F_DateHourSpan(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Span(result, args, 24.0);
}

// 24 * 60 minutes in a day.
void F_DateMinuteSpan(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Span(result, args, 1440.0);
}

// 24 * 60 * 60 seconds in a day: dates half a day apart give 43200.
void F_DateSecondSpan(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Span(result, args, 86400.0);
}

// Nothing is reduced: day and time of day both count.
void F_DateCompareDateTime(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Compare(result, args, [](double x) { return x; });
}

// Drops the time of day by truncation, so two moments with the same whole day number compare as
// equal.
void F_DateCompareDate(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Compare(result, args, [](double x) { return static_cast<double>(Date_TruncateToInt32(x)); });
}

// Compares what Date_Fraction leaves of each date; it has the signature of a Reduce and needs no
// lambda.
void F_DateCompareTime(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Compare(result, args, Date_Fraction);
}

// The same truncation that date_compare_date uses, so the two agree on what a day is.
void F_DateDateOf(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(Date_TruncateToInt32(ZXGR(args, 0)));
}

void F_DateTimeOf(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(Date_Fraction(ZXGR(args, 0)));
}

// In strftime, %c is the locale's date and time together; %x and %X below are its date and its
// time alone.
void F_DateDateTimeString(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Text(result, args, "%c");
}

void F_DateDateString(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Text(result, args, "%x");
}

void F_DateTimeString(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Text(result, args, "%X");
}

// The year is passed in full, but the month as tm_mon has it, from 0 to 11. A date that can't be
// split answers 0 days.
void F_DateDaysInMonth(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    SplitAnswer(
        result, args,
        [](const std::tm& t) { return static_cast<double>(Date_DaysInMonth(Year(t), t.tm_mon)); }, 0);
}

// A date that can't be split counts as an ordinary year of 365 days.
void F_DateDaysInYear(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    SplitAnswer(
        result, args, [](const std::tm& t) { return Leap(t) ? 366.0 : 365.0; }, 365);
}

// The failure value is 0, so an unusable date reads as not leap.
void F_DateLeapYear(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    SplitAnswer(
        result, args, [](const std::tm& t) { return Leap(t) ? 1.0 : 0.0; }, 0);
}

// Compares calendar fields rather than day numbers, so the time of day plays no part. The current
// time is fetched only once the date has been split.
void F_DateIsToday(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    SplitAnswer(
        result, args,
        [](const std::tm& t)
        {
            const std::tm now = GetCurrentTm();
            return (t.tm_year == now.tm_year && t.tm_mon == now.tm_mon && t.tm_yday == now.tm_yday) ? 1.0
                                                                                                    : 0.0;
        },
        0);
}

// An argument of 0 selects local time and any other number switches it off. The setting is shared
// by the whole program and stays until the next call; the result is always 0.
void F_DateSetTimezone(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    g_Date.localTime = ZXGI32(args, 0) == 0;
    result.SetReal(0.0);
}

// Answers the switch and not the number once set: after date_set_timezone(5) this gives 1.
void F_DateGetTimezone(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(g_Date.localTime ? 0.0 : 1.0);
}

// The date rows of the "Misc.." family, in the family's fixed order: compiled
// game code calls built-ins by index.
const FunctionTableEntry kDateFunctions[] = {
    {"date_current_datetime", F_DateCurrentDateTime, 0, 0},
    {"date_current_date", F_DateCurrentDate, 0, 0},
    {"date_current_time", F_DateCurrentTime, 0, 0},
    {"date_create_datetime", F_DateCreateDateTime, 6, 0},
    {"date_create_date", F_DateCreateDate, 3, 0},
    {"date_create_time", F_DateCreateTime, 3, 0},
    {"date_valid_datetime", F_DateValidDateTime, 6, 0},
    {"date_valid_date", F_DateValidDate, 3, 0},
    {"date_valid_time", F_DateValidTime, 3, 0},
    {"date_inc_year", F_DateIncYear, 2, 0},
    {"date_inc_month", F_DateIncMonth, 2, 0},
    {"date_inc_week", F_DateIncWeek, 2, 0},
    {"date_inc_day", F_DateIncDay, 2, 0},
    {"date_inc_hour", F_DateIncHour, 2, 0},
    {"date_inc_minute", F_DateIncMinute, 2, 0},
    {"date_inc_second", F_DateIncSecond, 2, 0},
    {"date_get_year", F_DateGetYear, 1, 0},
    {"date_get_month", F_DateGetMonth, 1, 0},
    {"date_get_week", F_DateGetWeek, 1, 0},
    {"date_get_day", F_DateGetDay, 1, 0},
    {"date_get_hour", F_DateGetHour, 1, 0},
    {"date_get_minute", F_DateGetMinute, 1, 0},
    {"date_get_second", F_DateGetSecond, 1, 0},
    {"date_get_weekday", F_DateGetWeekday, 1, 0},
    {"date_get_day_of_year", F_DateGetDayOfYear, 1, 0},
    {"date_get_hour_of_year", F_DateGetHourOfYear, 1, 0},
    {"date_get_minute_of_year", F_DateGetMinuteOfYear, 1, 0},
    {"date_get_second_of_year", F_DateGetSecondOfYear, 1, 0},
    {"date_year_span", F_DateYearSpan, 2, 0},
    {"date_month_span", F_DateMonthSpan, 2, 0},
    {"date_week_span", F_DateWeekSpan, 2, 0},
    {"date_day_span", F_DateDaySpan, 2, 0},
    {"date_hour_span", F_DateHourSpan, 2, 0},
    {"date_minute_span", F_DateMinuteSpan, 2, 0},
    {"date_second_span", F_DateSecondSpan, 2, 0},
    {"date_compare_datetime", F_DateCompareDateTime, 2, 0},
    {"date_compare_date", F_DateCompareDate, 2, 0},
    {"date_compare_time", F_DateCompareTime, 2, 0},
    {"date_date_of", F_DateDateOf, 1, 0},
    {"date_time_of", F_DateTimeOf, 1, 0},
    {"date_datetime_string", F_DateDateTimeString, 1, 0},
    {"date_date_string", F_DateDateString, 1, 0},
    {"date_time_string", F_DateTimeString, 1, 0},
    {"date_days_in_month", F_DateDaysInMonth, 1, 0},
    {"date_days_in_year", F_DateDaysInYear, 1, 0},
    {"date_leap_year", F_DateLeapYear, 1, 0},
    {"date_is_today", F_DateIsToday, 1, 0},
    {"date_set_timezone", F_DateSetTimezone, 1, 0},
    {"date_get_timezone", F_DateGetTimezone, 0, 0},
};

// The third value in each row is the number of arguments its function reads, so a function that
// takes one more needs its row changed too.
void InitFunctions_Date()
{
    Function_AddTable(kDateFunctions);
}
