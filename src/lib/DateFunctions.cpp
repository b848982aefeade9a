#include "lib/DateFunctions.h"

#include <cmath>
#include <ctime>

#include "core/Error.h"
#include "core/ScriptValue.h"
#include "lib/DateTime.h"

#define QB_ARGS ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args
#define QB_NO_ARGS ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*

namespace {
const char* const kInvalidConversion = "invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect";

void AnswerCreated(ScriptValue& result, bool ok, double date) {
    // A raised error ends the run; while errors are suppressed it returns and
    // the value made from t = -1 is answered.
    if (!ok) Error_Raise("%s", kInvalidConversion);
    result.SetReal(date);
}

DateFields ReadFields(ScriptValue* args, bool withTime) {
    DateFields f{};
    f.year = ZXGI32(args, 0);
    f.month = ZXGI32(args, 1);
    f.day = ZXGI32(args, 2);
    if (withTime) {
        f.hour = ZXGI32(args, 3);
        f.minute = ZXGI32(args, 4);
        f.second = ZXGI32(args, 5);
    }
    return f;
}

// Splits argument 0 by the switch and answers a number taken from it, or the
// failure value when the date cannot be split.
using TmField = double (*)(const std::tm&);
void SplitAnswer(ScriptValue& result, ScriptValue* args, TmField field, double failure) {
    std::tm tm{};
    result.SetReal(Date_Split(ZXGR(args, 0), g_Date.localTime, &tm) ? field(tm) : failure);
}

void Increment(ScriptValue& result, ScriptValue* args, DateField field) {
    const double date = ZXGR(args, 0);
    const int32_t amount = ZXGI32(args, 1);
    double out = -1.0;
    if (!Date_Increment(date, field, amount, &out)) out = -1.0;
    result.SetReal(out);
}

void Span(ScriptValue& result, ScriptValue* args, double factor) {
    const double a = ZXGR(args, 0);
    const double b = ZXGR(args, 1);
    result.SetReal(std::fabs(a - b) * factor);
}

using Reduce = double (*)(double);
void Compare(ScriptValue& result, ScriptValue* args, Reduce reduce) {
    const double a = ZXGR(args, 0);
    const double b = ZXGR(args, 1);
    result.SetReal(Date_Compare(reduce(a), reduce(b)));
}

void Text(ScriptValue& result, ScriptValue* args, const char* format) {
    result.SetString(Date_Format(ZXGR(args, 0), g_Date.localTime, format).c_str());
}

double Year(const std::tm& tm) { return tm.tm_year + 1900.0; }
bool Leap(const std::tm& tm) { return Date_IsLeapYear(static_cast<int64_t>(tm.tm_year) + 1900); }
}  // namespace

void F_DateCurrentDateTime(QB_NO_ARGS) { result.SetReal(Date_Now()); }
void F_DateCurrentDate(QB_NO_ARGS) { result.SetReal(Date_Now()); }
void F_DateCurrentTime(QB_NO_ARGS) { result.SetReal(Date_Now()); }

void F_DateCreateDateTime(QB_ARGS) {
    DateFields f = ReadFields(args, true);
    if (f.year < 1900) f.year = 1900;  // years before 1900 are raised to it
    double date = 0.0;
    const bool ok = Date_Create(f, g_Date.localTime, &date);
    AnswerCreated(result, ok, date);
}

void F_DateCreateDate(QB_ARGS) {
    double date = 0.0;
    const bool ok = Date_Create(ReadFields(args, false), g_Date.localTime, &date);
    AnswerCreated(result, ok, date);
}

// The time of day on 1970-01-01: with no date fields there is nothing else to
// build a moment on, and valid times must not end the run.
void F_DateCreateTime(QB_ARGS) {
    const int32_t hour = ZXGI32(args, 0);
    const int32_t minute = ZXGI32(args, 1);
    const int32_t second = ZXGI32(args, 2);
    double date = 0.0;
    const bool ok = Date_CreateTime(hour, minute, second, g_Date.localTime, &date);
    AnswerCreated(result, ok, date);
}

void F_DateValidDateTime(QB_ARGS) {
    const DateFields f = ReadFields(args, true);
    result.SetReal(Date_ValidDate(f.year, f.month, f.day) && Date_ValidTime(f.hour, f.minute, f.second));
}

void F_DateValidDate(QB_ARGS) {
    const DateFields f = ReadFields(args, false);
    result.SetReal(Date_ValidDate(f.year, f.month, f.day));
}

void F_DateValidTime(QB_ARGS) {
    const int32_t hour = ZXGI32(args, 0);
    const int32_t minute = ZXGI32(args, 1);
    const int32_t second = ZXGI32(args, 2);
    result.SetReal(Date_ValidTime(hour, minute, second));
}

void F_DateIncYear(QB_ARGS) { Increment(result, args, DateField::Year); }
void F_DateIncMonth(QB_ARGS) { Increment(result, args, DateField::Month); }
void F_DateIncWeek(QB_ARGS) { Increment(result, args, DateField::Week); }
void F_DateIncDay(QB_ARGS) { Increment(result, args, DateField::Day); }
void F_DateIncHour(QB_ARGS) { Increment(result, args, DateField::Hour); }
void F_DateIncMinute(QB_ARGS) { Increment(result, args, DateField::Minute); }
void F_DateIncSecond(QB_ARGS) { Increment(result, args, DateField::Second); }

void F_DateGetYear(QB_ARGS) { SplitAnswer(result, args, Year, -1); }
void F_DateGetMonth(QB_ARGS) { SplitAnswer(result, args, [](const std::tm& t) { return t.tm_mon + 1.0; }, -1); }
void F_DateGetWeek(QB_ARGS) { SplitAnswer(result, args, [](const std::tm& t) { return t.tm_yday / 7 + 0.0; }, -1); }
void F_DateGetDay(QB_ARGS) { SplitAnswer(result, args, [](const std::tm& t) { return t.tm_mday + 0.0; }, -1); }
void F_DateGetHour(QB_ARGS) { SplitAnswer(result, args, [](const std::tm& t) { return t.tm_hour + 0.0; }, -1); }
void F_DateGetMinute(QB_ARGS) { SplitAnswer(result, args, [](const std::tm& t) { return t.tm_min + 0.0; }, -1); }
void F_DateGetSecond(QB_ARGS) { SplitAnswer(result, args, [](const std::tm& t) { return t.tm_sec + 0.0; }, -1); }
void F_DateGetWeekday(QB_ARGS) { SplitAnswer(result, args, [](const std::tm& t) { return t.tm_wday + 0.0; }, -1); }

void F_DateGetDayOfYear(QB_ARGS) {
    SplitAnswer(result, args, [](const std::tm& t) { return static_cast<double>((Date_SecondOfYear(t) + 86400) / 86400); }, 0);
}
void F_DateGetHourOfYear(QB_ARGS) {
    SplitAnswer(result, args, [](const std::tm& t) { return static_cast<double>(Date_SecondOfYear(t) / 3600); }, 0);
}
void F_DateGetMinuteOfYear(QB_ARGS) {
    SplitAnswer(result, args, [](const std::tm& t) { return static_cast<double>(Date_SecondOfYear(t) / 60); }, 0);
}
void F_DateGetSecondOfYear(QB_ARGS) {
    SplitAnswer(result, args, [](const std::tm& t) { return static_cast<double>(Date_SecondOfYear(t)); }, 0);
}

void F_DateYearSpan(QB_ARGS) { Span(result, args, 0.0027378507871321013); }
void F_DateMonthSpan(QB_ARGS) { Span(result, args, 0.03285420944558522); }
void F_DateWeekSpan(QB_ARGS) { Span(result, args, 0.14285714285714285); }
void F_DateDaySpan(QB_ARGS) { Span(result, args, 1.0); }
void F_DateHourSpan(QB_ARGS) { Span(result, args, 24.0); }
void F_DateMinuteSpan(QB_ARGS) { Span(result, args, 1440.0); }
void F_DateSecondSpan(QB_ARGS) { Span(result, args, 86400.0); }

void F_DateCompareDateTime(QB_ARGS) { Compare(result, args, [](double x) { return x; }); }
void F_DateCompareDate(QB_ARGS) { Compare(result, args, [](double x) { return static_cast<double>(Date_TruncateToInt32(x)); }); }
void F_DateCompareTime(QB_ARGS) { Compare(result, args, Date_Fraction); }
void F_DateDateOf(QB_ARGS) { result.SetReal(Date_TruncateToInt32(ZXGR(args, 0))); }
void F_DateTimeOf(QB_ARGS) { result.SetReal(Date_Fraction(ZXGR(args, 0))); }

void F_DateDateTimeString(QB_ARGS) { Text(result, args, "%c"); }
void F_DateDateString(QB_ARGS) { Text(result, args, "%x"); }
void F_DateTimeString(QB_ARGS) { Text(result, args, "%X"); }

void F_DateDaysInMonth(QB_ARGS) {
    SplitAnswer(result, args, [](const std::tm& t) { return static_cast<double>(Date_DaysInMonth(Year(t), t.tm_mon)); }, 0);
}
void F_DateDaysInYear(QB_ARGS) { SplitAnswer(result, args, [](const std::tm& t) { return Leap(t) ? 366.0 : 365.0; }, 365); }
void F_DateLeapYear(QB_ARGS) { SplitAnswer(result, args, [](const std::tm& t) { return Leap(t) ? 1.0 : 0.0; }, 0); }

void F_DateIsToday(QB_ARGS) {
    SplitAnswer(result, args, [](const std::tm& t) {
        const std::tm now = GetCurrentTm();
        return (t.tm_year == now.tm_year && t.tm_mon == now.tm_mon && t.tm_yday == now.tm_yday) ? 1.0 : 0.0;
    }, 0);
}

void F_DateSetTimezone(QB_ARGS) {
    g_Date.localTime = ZXGI32(args, 0) == 0;
    result.SetReal(0.0);
}

void F_DateGetTimezone(QB_NO_ARGS) { result.SetReal(g_Date.localTime ? 0.0 : 1.0); }
