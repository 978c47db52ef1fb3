// Date-time operations on DateTime values: building one from calendar fields, adding
// spans of time, reading its calendar fields back, and the
// calendar fields of instants on the UTC scale.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "time/date_time.h"

// Units of AddToDateTime.
inline constexpr int kYearUnit = 1;
inline constexpr int kQuarterUnit = 2;
inline constexpr int kMonthUnit = 3;
inline constexpr int kWeekUnit = 4;
inline constexpr int kDayUnit = 5;
inline constexpr int kHourUnit = 6;
inline constexpr int kMinuteUnit = 7;
inline constexpr int kSecondUnit = 8;

// Forces each field into range (year 100..9999, month 1..12, day 1..31 and then into the
// month, hour 0..23, minute and second 0..59) and gives the DateTime of that moment.
DateTime MakeDateTime(int year, int month, int day, int hour, int minute, int second);

// value plus amount of unit (1 year .. 8 second). Years, quarters and months keep the day of
// the month, moved back to the month's last day where the month is shorter; the other units
// add elapsed time. value is first limited to the DateTime range; an amount of 0 or an
// unknown unit returns value unchanged.
DateTime AddToDateTime(DateTime value, int unit, int amount);

// The calendar fields of value, rounded to the nearest second, with the day of the week and
// zero milliseconds; nothing for a value that is not a finite number or whose year does not
// fit the fields.
std::optional<DateTimeFields> DateTimeToFields(DateTime value);

// An instant on the UTC scale, to the millisecond: what the clock and HTTP dates name.
using UtcMilliseconds = std::chrono::sys_time<std::chrono::milliseconds>;

// The UTC calendar fields of instant, milliseconds and day of the week included; nothing for
// a year the fields cannot hold.
std::optional<DateTimeFields> UtcFields(UtcMilliseconds instant);

// The instant that UTC calendar fields in range name, in seconds since 1970-01-01 00:00:00;
// milliseconds and the day of the week are not read.
int64_t UnixSecondsOf(const DateTimeFields& fields);
