#pragma once
// Date values: reals counting days since 1899-12-30 00:00 UTC, the fraction
// being the time of day, built on the C library's 64-bit time conversions.
// One switch decides whether dates are built from and split into local time
// or UTC; the current_* built-in variables follow it through GetCurrentTm.

#include <cstdint>
#include <ctime>
#include <string>

struct DateState
{
    bool localTime = true; // the time-zone switch: true local, false UTC
};
extern DateState g_Date;

// Day number of 1970-01-01.
constexpr double kDateUnixEpoch = 25569.0;

// (t + 0.5) / 86400 + 25569: the half second makes the way back exact.
double Date_FromSeconds(int64_t t);
// Whole seconds since 1970 named by a date value, truncated toward zero;
// false for values that name no representable second (NaN, huge).
bool Date_ToSeconds(double date, int64_t* t);

// Splits a date value into broken-down time, local or UTC; false for a
// moment before 1970-01-01 00:00 UTC (which creating refuses too) and when
// the C library cannot.
bool Date_Split(double date, bool local, std::tm* out);
// Builds seconds from broken-down fields read as local time (daylight saving
// decided by the library) or UTC; the fields are normalised. False when the
// C library cannot represent them.
bool Date_Build(std::tm fields, bool local, int64_t* t);

// Fields of a date to create: year, month 1..12, day, hour, minute, second.
struct DateFields
{
    int32_t year, month, day, hour, minute, second;
};
// Builds a date by the switch; false for a moment before 1970-01-01 00:00
// UTC or fields the library cannot convert. *date is always set, from
// t = -1 when the conversion failed.
bool Date_Create(const DateFields& fields, bool local, double* date);
// The time of day on 1970-01-01 named by the switch (on 1970-01-02 where the
// first falls before 1970 in UTC); false when the library cannot convert the
// fields or they name a moment before 1970 even so.
bool Date_CreateTime(int32_t hour, int32_t minute, int32_t second, bool local, double* date);

bool Date_IsLeapYear(int64_t year);
int Date_DaysInMonth(int64_t year, int month /* 0..11 */);
bool Date_ValidDate(int32_t year, int32_t month, int32_t day);
bool Date_ValidTime(int32_t hour, int32_t minute, int32_t second);

// Seconds from the start of the split date's year.
int64_t Date_SecondOfYear(const std::tm& tm);

// Which field date_inc_* moves.
enum class DateField
{
    Year,
    Month,
    Week,
    Day,
    Hour,
    Minute,
    Second
};
// Split in UTC, add, rebuild in UTC (overflowing fields normalised); false
// when the date cannot be split or rebuilt, or the result lies before 1970.
bool Date_Increment(double date, DateField field, int32_t amount, double* out);

// strftime of the split date in the user's locale; "invalid time" when the
// date cannot be split.
std::string Date_Format(double date, bool local, const char* format);

// 0 equal, 1 a above, -1 below.
int Date_Compare(double a, double b);
// Truncation toward zero to 32 bits (out of range and NaN: INT32_MIN).
int32_t Date_TruncateToInt32(double x);
double Date_Fraction(double x);

// The current moment (C library time of day) as a date value.
double Date_Now();
// The current moment split by the switch.
std::tm GetCurrentTm();
