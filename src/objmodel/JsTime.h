// Time values of the Date object: milliseconds since 1970-01-01T00:00:00 UTC
// on the proleptic Gregorian calendar, without leap seconds, time zones or
// daylight saving; NaN is an invalid date.
#pragma once

class CInstance;
struct ScriptValue;

constexpr double kMsPerDay = 86400000.0;
constexpr double kMsPerHour = 3600000.0;
constexpr double kMsPerMinute = 60000.0;
constexpr double kMsPerSecond = 1000.0;
// The largest magnitude of a valid time value.
constexpr double kMaxTimeValue = 8.64e15;

double JS_DaysInYear(double year);
double JS_DayFromYear(double year);
double JS_TimeFromYear(double year);
// NaN for a time that is not finite.
double JS_YearFromTime(double t);
// 0 to 11, or -1 outside every month's range.
int JS_MonthFromTime(double t);
int JS_DateFromTime(double t);

double JS_MakeTime(double hour, double minute, double second, double millisecond);
double JS_MakeDay(double year, double month, double date);
double JS_MakeDate(double day, double time);
double JS_TimeClip(double time);

// The clock's seconds since the epoch in milliseconds (one-second resolution).
double JS_TimeNow();
// The time value of the date-time text form; text matching nothing gives 0.
double JS_ParseDateText(const char* text);

void JS_DateNow(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void JS_DateParse(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void JS_DateUTC(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void JS_DateConstructor(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void JS_DateCall(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
