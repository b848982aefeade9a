#include "lib/DateTime.h"

#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>

DateState g_Date;

namespace
{
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

int ClampToInt(int64_t v)
{
    return static_cast<int>(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool FromTimeT(int64_t t, bool local, std::tm* out)
{
    // The C library would split a count before 1970 into a date that creating
    // refuses to make; such a moment has no broken-down form here.
    if (t < 0) return false;
    const std::time_t tt = static_cast<std::time_t>(t);
    return (local ? localtime_r(&tt, out) : gmtime_r(&tt, out)) != nullptr;
}
} // namespace

double Date_FromSeconds(int64_t t)
{
    return (static_cast<double>(t) + 0.5) / 86400.0 + kDateUnixEpoch;
}

bool Date_ToSeconds(double date, int64_t* t)
{
    // Every value, including those within a few seconds of the epoch, names
    // its distance from 1970-01-01.
    const double seconds = std::trunc((date - kDateUnixEpoch) * 86400.0);
    if (!(seconds >= -9.2e18 && seconds <= 9.2e18)) return false;
    *t = static_cast<int64_t>(seconds);
    return true;
}

bool Date_Split(double date, bool local, std::tm* out)
{
    // Checked on the date itself: truncating toward zero would turn the last
    // second of 1969 (the value a refused creation answers) into 1970.
    if (!(date >= kDateUnixEpoch)) return false;
    int64_t t = 0;
    return Date_ToSeconds(date, &t) && FromTimeT(t, local, out);
}

bool Date_Build(std::tm fields, bool local, int64_t* t)
{
    errno = 0;
    const std::time_t result = local ? std::mktime(&fields) : timegm(&fields);
    // -1 is also one real moment (1969-12-31 23:59:59); only errno tells them apart.
    if (result == static_cast<std::time_t>(-1) && errno != 0) return false;
    *t = static_cast<int64_t>(result);
    return true;
}

namespace
{
std::tm FieldsToTm(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second)
{
    std::tm tm{};
    tm.tm_year = ClampToInt(year - 1900);
    tm.tm_mon = ClampToInt(month - 1);
    tm.tm_mday = ClampToInt(day);
    tm.tm_hour = ClampToInt(hour);
    tm.tm_min = ClampToInt(minute);
    tm.tm_sec = ClampToInt(second);
    tm.tm_isdst = -1;
    return tm;
}
} // namespace

bool Date_Create(const DateFields& f, bool local, double* date)
{
    int64_t t = 0;
    const bool ok =
        Date_Build(FieldsToTm(f.year, f.month, f.day, f.hour, f.minute, f.second), local, &t) && t >= 0;
    *date = Date_FromSeconds(ok ? t : -1);
    return ok;
}

bool Date_CreateTime(int32_t hour, int32_t minute, int32_t second, bool local, double* date)
{
    int64_t t = 0;
    bool ok = Date_Build(FieldsToTm(1970, 1, 1, hour, minute, second), local, &t);
    // East of UTC the first hours of 1970-01-01 local time lie before 1970 in
    // UTC, where no date can be split; the same time a day later can.
    if (ok && t < 0) ok = Date_Build(FieldsToTm(1970, 1, 2, hour, minute, second), local, &t);
    ok = ok && t >= 0;
    *date = Date_FromSeconds(ok ? t : -1);
    return ok;
}

bool Date_IsLeapYear(int64_t year)
{
    return year % 4 == 0 && (year % 400 == 0 || year % 100 != 0);
}

int Date_DaysInMonth(int64_t year, int month)
{
    if (month < 0 || month > 11) return 0;
    return month == 1 && Date_IsLeapYear(year) ? 29 : kMonthDays[month];
}

bool Date_ValidDate(int32_t year, int32_t month, int32_t day)
{
    if (year < 1970 || month < 1 || month > 12) return false;
    return day >= 1 && day <= Date_DaysInMonth(year, month - 1);
}

bool Date_ValidTime(int32_t hour, int32_t minute, int32_t second)
{
    // Compared as unsigned numbers, so negative fields are invalid too.
    return static_cast<uint32_t>(hour) <= 23 && static_cast<uint32_t>(minute) <= 59 &&
           static_cast<uint32_t>(second) <= 59;
}

int64_t Date_SecondOfYear(const std::tm& tm)
{
    const int64_t year = static_cast<int64_t>(tm.tm_year) + 1900;
    int64_t days = tm.tm_mday - 1;
    for (int m = 0; m < tm.tm_mon && m < 12; ++m)
        days += Date_DaysInMonth(year, m);
    return ((days * 24 + tm.tm_hour) * 60 + tm.tm_min) * 60 + tm.tm_sec;
}

bool Date_Increment(double date, DateField field, int32_t amount, double* out)
{
    std::tm tm{};
    if (!Date_Split(date, false, &tm)) return false;
    auto add = [amount](int& slot, int64_t times) { slot = ClampToInt(slot + times * amount); };
    switch (field)
    {
    case DateField::Year:
        add(tm.tm_year, 1);
        break;
    case DateField::Month:
        add(tm.tm_mon, 1);
        break;
    case DateField::Week:
        add(tm.tm_mday, 7);
        break;
    case DateField::Day:
        add(tm.tm_mday, 1);
        break;
    case DateField::Hour:
        add(tm.tm_hour, 1);
        break;
    case DateField::Minute:
        add(tm.tm_min, 1);
        break;
    case DateField::Second:
        add(tm.tm_sec, 1);
        break;
    }
    int64_t t = 0;
    // A result before 1970 could not be split again, as creating refuses it.
    if (!Date_Build(tm, false, &t) || t < 0) return false;
    *out = Date_FromSeconds(t);
    return true;
}

std::string Date_Format(double date, bool local, const char* format)
{
    std::tm tm{};
    if (!Date_Split(date, local, &tm)) return "invalid time";
    // The user's regional settings shape the text; the process locale stays "C".
    char text[1024];
    size_t n = 0;
    if (locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr)))
    {
        n = strftime_l(text, sizeof text, format, &tm, user);
        freelocale(user);
    }
    else
    {
        n = std::strftime(text, sizeof text, format, &tm);
    }
    return std::string(text, n);
}

int Date_Compare(double a, double b)
{
    if (a == b) return 0;
    return a > b ? 1 : -1;
}

int32_t Date_TruncateToInt32(double x)
{
    const double t = std::trunc(x);
    if (!(t >= -2147483648.0 && t <= 2147483647.0)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(t);
}

double Date_Fraction(double x)
{
    double whole = 0.0;
    return std::modf(x, &whole);
}

double Date_Now()
{
    return Date_FromSeconds(static_cast<int64_t>(std::time(nullptr)));
}

std::tm GetCurrentTm()
{
    std::tm tm{};
    FromTimeT(static_cast<int64_t>(std::time(nullptr)), g_Date.localTime, &tm);
    return tm;
}
