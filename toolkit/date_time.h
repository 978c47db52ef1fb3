// DateTime, the OLE Automation date, and its operations: building one from calendar fields
// or from an HTTP date, adding spans of time, reading its calendar fields back. The whole
// part counts days from 1899-12-30 (negative before it, the fraction still adding the time of
// day); no time zone. The calibration loop uses none of this: it keeps instants.
#pragma once

#include <optional>

#include "base/text.h"
#include "time/calendar.h"

struct DateTime {
  double value = 0.0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

inline constexpr DateTime kMinDateTime{-657434.0};  // 0100-01-01 00:00:00
inline constexpr DateTime kMaxDateTime{2958465.0};  // 9999-12-31 00:00:00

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

// Converts dateText with the platform's HTTP date conversion (ConvertHttpDate) and builds the
// DateTime from the fields it leaves, each forced into range. Never fails: a text that was
// not understood still gives a DateTime. Whether the text told a date is for TrustedHttpDate
// to say.
DateTime ParseHttpDate(const Text& dateText);
