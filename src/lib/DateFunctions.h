/*
 * Declares the functions that scripts reach as date_ built-ins, and the one call that enters them
 * in the function table. They share one signature so that a table row can hold any of them: the
 * answer goes into result, and the arguments come in args in script order. The definitions use
 * neither the instances nor argc, so each relies on being given the number of arguments its row
 * states.
 */
#pragma once
// Script built-ins of dates, rows of the "Misc.." family.

struct ScriptValue;
// Only references and pointers to these types appear here, so forward declarations are enough.
class CInstance;

// The three current-time functions take no arguments and answer the same full moment.
void F_DateCurrentDateTime(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_DateCurrentDate(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DateCurrentTime(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Takes year, month, day, hour, minute and second, in that order. Fields that make no date raise a
// script error.
void F_DateCreateDateTime(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
// Takes year, month and day, with the same error on failure.
void F_DateCreateDate(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Takes hour, minute and second, and places them on 1 January 1970.
void F_DateCreateTime(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// The valid functions take the same arguments as their create counterparts but answer 1 or 0 and
// raise no conversion error, so a script can check its fields first.
void F_DateValidDateTime(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DateValidDate(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DateValidTime(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// The inc functions take a date and a whole amount, and answer a new date or -1; the script's own
// value is not changed.
void F_DateIncYear(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DateIncMonth(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DateIncWeek(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DateIncDay(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DateIncHour(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DateIncMinute(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DateIncSecond(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// From here to the weekday, the get functions answer -1 for a date that can't be split.
void F_DateGetYear(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DateGetMonth(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Counts from 0, unlike the month and the day of the month.
void F_DateGetWeek(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DateGetDay(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DateGetHour(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DateGetMinute(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DateGetSecond(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DateGetWeekday(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// This count starts at 1, while the hour, minute and second of the year start at 0. On failure
// these four answer 0, not -1.
void F_DateGetDayOfYear(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DateGetHourOfYear(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DateGetMinuteOfYear(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_DateGetSecondOfYear(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
// The span functions take two dates in either order and answer a distance that is not negative,
// fractions included.
void F_DateYearSpan(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DateMonthSpan(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DateWeekSpan(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DateDaySpan(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DateHourSpan(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DateMinuteSpan(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DateSecondSpan(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// The three comparisons differ in what they look at: the full value, the whole days or the time of
// day.
void F_DateCompareDateTime(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_DateCompareDate(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DateCompareTime(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Answers a number that is a date again, on the whole day, and can go into the other functions.
void F_DateDateOf(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DateTimeOf(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// The three string functions are the ones here that set a string as the result; the rest answer
// reals.
void F_DateDateTimeString(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_DateDateString(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DateTimeString(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Takes a date, not a month number: the year in it decides the length of February.
void F_DateDaysInMonth(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Answers 365 on failure, so the result can't be used to detect a bad date.
void F_DateDaysInYear(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DateLeapYear(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DateIsToday(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Affects later creating, splitting and formatting, but not spans or comparisons, which work on
// the numbers alone.
void F_DateSetTimezone(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Answers 0 for local time and 1 otherwise, values that date_set_timezone takes back to restore
// the setting.
void F_DateGetTimezone(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Registers the date rows of the "Misc.." family.
void InitFunctions_Date();
