// The proleptic Gregorian calendar, the calendar fields a date is read into and written
// from, and the fields of instants on the UTC scale.
#pragma once

#include <cstdint>
#include <optional>

#include "time/instants.h"

inline constexpr int64_t kSecondsPerDay = 86400;

inline constexpr bool IsLeapYear(std::int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The number of days of month (1 to 12) in year.
inline constexpr int DaysInMonth(std::int64_t year, int month) {
  constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kLengths[month - 1];
}

// Calendar fields: eight signed 16-bit numbers laid out as the platform's SYSTEMTIME, which
// the platform's date conversion fills and its clock takes as they are. dayOfWeek counts
// from Sunday (0).
struct DateTimeFields {
  int16_t year = 0;
  int16_t month = 0;
  int16_t dayOfWeek = 0;
  int16_t day = 0;
  int16_t hour = 0;
  int16_t minute = 0;
  int16_t second = 0;
  int16_t milliseconds = 0;
  friend bool operator==(const DateTimeFields&, const DateTimeFields&) = default;
};
static_assert(sizeof(DateTimeFields) == 16);

// A date of the calendar.
struct CivilDate {
  int64_t year;
  int month;
  int day;
};

// Days from 1970-01-01 of a calendar date, and the date of such a day.
int64_t DaysFromCivil(int64_t year, int month, int day);
CivilDate CivilFromDays(int64_t days);

// Fields from a day counted from 1970-01-01 and a time of day, with the day of the week;
// nothing for a year beyond the fields' 16 bits.
std::optional<DateTimeFields> FieldsOfDay(int64_t days, int64_t millisecondOfDay);

// The UTC calendar fields of instant, milliseconds (cut) and day of the week included;
// nothing for a year the fields cannot hold.
std::optional<DateTimeFields> UtcFields(Instant instant);

// The second that UTC calendar fields in range name; milliseconds and the day of the week
// are not read.
ServerSecond SecondOf(const DateTimeFields& fields);
