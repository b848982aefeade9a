/*
 * Converts between millisecond time values and calendar fields, reads date text and backs the
 * script functions of Date. Going from a time to fields, the year is found first, and month and
 * date follow from the day within that year. Going the other way, JS_MakeDay and JS_MakeTime build
 * the two parts and JS_MakeDate joins them; a field that is not finite turns the result into NaN.
 * Months count from 0 and dates from 1 throughout.
 */
#include "objmodel/JsTime.h"

#include <cctype>
#include <cmath>
#include <ctime>
#include <limits>

#include "core/BuiltInArguments.h"
#include "core/CompiledUnit.h"
#include "objmodel/JsConvert.h"
#include "objmodel/JsStandardLibrary.h"
#include "objmodel/JsText.h"

namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Days before each month in a common year.
constexpr int kMonthStarts[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

bool AllFinite(std::initializer_list<double> values)
{
    for (double v : values)
    {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

int LeapDays(double year)
{
    return JS_DaysInYear(year) == 366 ? 1 : 0;
}

// The day within its year, with the year's leap day count.
double DayWithinYear(double t, int* leap)
{
    const double year = JS_YearFromTime(t);
    *leap = LeapDays(year);
    // Counts from 0 on 1 January. The floor puts times before 1970 on the right day: t = -1 is day
    // -1, 1969 starts at day -365, and the result is 364, 31 December.
    return std::floor(t / kMsPerDay) - JS_DayFromYear(year);
}

// Reads the date-time text form field by field; each step needs its exact
// digits and separator and the first mismatch ends the reading.
class DateTextReader
{
  public:
    explicit DateTextReader(const char* text) : cursor_(text) { current_ = cursor_.Next(); }

    // A separator (0 for none) followed by `count` digits into *field.
    bool Field(uint32_t separator, int count, double* field)
    {
        // current_ is read but not yet taken, and cursor_ already stands behind it, so the two
        // must be saved and restored together.
        UTF8Cursor saved = cursor_;
        const uint32_t savedCurrent = current_;
        if (separator != 0)
        {
            if (current_ != separator) return false;
            current_ = cursor_.Next();
        }
        int value = 0;
        for (int i = 0; i < count; ++i)
        {
            // isdigit is defined for unsigned char values and EOF, so larger code points are
            // turned away first.
            if (current_ > 0x7F || std::isdigit(static_cast<int>(current_)) == 0)
            {
                // Puts the separator back as well and leaves *field at the caller's default.
                cursor_ = saved;
                current_ = savedCurrent;
                return false;
            }
            value = value * 10 + static_cast<int>(current_ - '0');
            current_ = cursor_.Next();
        }
        *field = value;
        return true;
    }

    // '+' or '-' as the offset's sign.
    bool Sign(double* sign)
    {
        if (current_ != '+' && current_ != '-') return false;
        *sign = current_ == '-' ? -1 : 1;
        current_ = cursor_.Next();
        return true;
    }

  private:
    UTF8Cursor cursor_;
    uint32_t current_ = 0;
};

} // namespace

double JS_DaysInYear(double y)
{
    if (std::fmod(y, 4) != 0) return 365;
    if (std::fmod(y, 100) != 0) return 366;
    return std::fmod(y, 400) == 0 ? 366 : 365;
}

double JS_DayFromYear(double y)
{
    // Adds to 365 days a year the leap days passed since 1970. The offsets make a leap day count
    // from the following year on: 1973 gives 1095 + 1 - 0 + 0 = 1096.
    return 365 * (y - 1970) + std::floor((y - 1969) / 4) - std::floor((y - 1901) / 100) +
           std::floor((y - 1601) / 400);
}

double JS_TimeFromYear(double y)
{
    return kMsPerDay * JS_DayFromYear(std::floor(y));
}

double JS_YearFromTime(double t)
{
    if (!std::isfinite(t)) return kNaN;
    // Dividing by the mean year length gives an estimate that the two walks correct. The first
    // moment of 1971 is day 365, which estimates as 1970; the second walk then moves it to 1971.
    double year = std::floor(t / (kMsPerDay * 365.2425)) + 1970;
    // Far outside the valid range a year step no longer changes the double;
    // the walks stop there instead of running on.
    while (JS_TimeFromYear(year) > t && year - 1 != year)
        --year;
    while (JS_TimeFromYear(year + 1) <= t && year + 1 != year)
        ++year;
    return year;
}

int JS_MonthFromTime(double t)
{
    int leap = 0;
    const double d = DayWithinYear(t, &leap);
    if (d >= 0 && d < 31) return 0;
    for (int month = 1; month < 12; ++month)
    {
        const double end = month == 11 ? 365 + leap : kMonthStarts[month + 1] + leap;
        // A leap day moves the end of February and both ends of the later months. Day 59 of a leap
        // year is below 59 + 1 and stays in February. A NaN day fails each comparison and ends in
        // -1.
        if (d >= kMonthStarts[month] + (month >= 2 ? leap : 0) && d < end) return month;
    }
    return -1;
}

int JS_DateFromTime(double t)
{
    int leap = 0;
    const auto d = static_cast<int>(DayWithinYear(t, &leap));
    int month = JS_MonthFromTime(t);
    if (month == 0) return d + 1;
    if (month == 1) return d - 30;
    if (month < 0) month = 11;
    // Undoes the month's start and the leap day: day 60 of a leap year is in March and gives 60 -
    // 58 - 1 = 1.
    return d - (kMonthStarts[month] - 1) - leap;
}

double JS_MakeTime(double hour, double minute, double second, double millisecond)
{
    if (!AllFinite({hour, minute, second, millisecond})) return kNaN;
    // Fields are not limited to their usual ranges; the excess carries over in the sum. One hour
    // and 90 minutes make 9000000 ms.
    return std::floor(hour) * kMsPerHour + std::floor(minute) * kMsPerMinute +
           std::floor(second) * kMsPerSecond + std::floor(millisecond);
}

double JS_MakeDay(double year, double month, double date)
{
    if (!AllFinite({year, month, date})) return kNaN;
    const double m = std::floor(month);
    // Months outside 0 to 11 carry into the year: month -1 of 2020 becomes month 11 of 2019.
    const double ym = std::floor(year) + std::floor(m / 12);
    // fmod is exact: m - floor(m / 12) * 12 rounds for large months and
    // leaves the 0 to 11 range the month table is indexed with.
    const double remainder = std::fmod(m, 12);
    const auto mn = static_cast<int>(remainder < 0 ? remainder + 12 : remainder);
    const int leap = mn >= 2 ? LeapDays(ym) : 0;
    // The date is added as plain days, so date 0 is the last day of the month before and date 32
    // of January is 1 February.
    return std::floor(JS_TimeFromYear(ym) / kMsPerDay) + kMonthStarts[mn] + leap + std::floor(date) - 1;
}

double JS_MakeDate(double day, double time)
{
    if (!AllFinite({day, time})) return kNaN;
    return day * kMsPerDay + time;
}

double JS_TimeClip(double time)
{
    if (!std::isfinite(time) || std::fabs(time) > kMaxTimeValue) return kNaN;
    return std::floor(time);
}

double JS_TimeNow()
{
    return static_cast<double>(static_cast<int64_t>(std::time(nullptr))) * 1000.0;
}

double JS_ParseDateText(const char* text)
{
    // A field that is not reached keeps its value from here. "2020-05" sets year and month and
    // stops at the missing day, which gives 1 May 2020, 00:00 UTC.
    double year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
    double sign = 1, offsetHours = 0, offsetMinutes = 0;
    DateTextReader reader(text != nullptr ? text : "");
    // Each step runs only when every earlier one matched.
    (void)(reader.Field(0, 4, &year) && reader.Field('-', 2, &month) && reader.Field('-', 2, &day) &&
           reader.Field('T', 2, &hour) && reader.Field(':', 2, &minute) && reader.Field(':', 2, &second) &&
           reader.Field('.', 3, &millisecond) && reader.Sign(&sign) && reader.Field(0, 2, &offsetHours) &&
           reader.Field(':', 2, &offsetMinutes));
    const double local =
        JS_MakeDate(JS_MakeDay(year, month - 1, day), JS_MakeTime(hour, minute, second, millisecond));
    // The text holds local time, so the offset is taken off: 12:00 at +02:00 is 10:00 UTC. Without
    // a sign the offset stays 0.
    return local - sign * JS_MakeTime(offsetHours, offsetMinutes, 0, 0);
}

void JS_DateNow(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(JS_TimeNow());
}

void JS_DateParse(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(argc > 0 ? JS_ParseDateText(ZXGS(args, 0)) : 0);
}

namespace
{

// The time of Date.UTC's components; those beyond the arguments take their
// defaults (year 0, month 0, date 1, the rest 0).
double UTCTime(int argc, ScriptValue* args)
{
    double fields[7] = {0, 0, 1, 0, 0, 0, 0};
    for (int i = 0; i < argc && i < 7; ++i)
        fields[i] = ZXGR(args, i);
    // Years 0 to 99 mean 1900 to 1999. The default year 0 goes through this too, so a call without
    // arguments gives the start of 1900.
    if (!std::isnan(fields[0]) && fields[0] >= 0 && fields[0] <= 99) fields[0] += 1900;
    return JS_TimeClip(JS_MakeDate(JS_MakeDay(fields[0], fields[1], fields[2]),
                                   JS_MakeTime(fields[3], fields[4], fields[5], fields[6])));
}

} // namespace

void JS_DateUTC(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(UTCTime(argc, args));
}

void JS_DateConstructor(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // No argument takes the clock, one string is parsed, any other single value is read as
    // milliseconds, and two or more are calendar fields in UTC.
    double time = 0;
    if (argc == 0)
        time = JS_TimeNow();
    else if (argc == 1 && args[0].Kind() == VALUE_KIND_STRING)
        time = JS_ParseDateText(ZXGS(args, 0));
    else if (argc == 1)
        time = ZXGR(args, 0);
    else
        time = UTCTime(argc, args);
    // The time is worked out before this, so the arguments are read before the old result is
    // released.
    result.Free();
    JS_NewDateObject(result, time);
}

void JS_DateCall(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args)
{
    // The date object goes into a local value, and `result` receives just its text.
    UnitValue date;
    JS_DateConstructor(date, self, other, argc, args);
    F_JS_ToString(&result, date);
}
