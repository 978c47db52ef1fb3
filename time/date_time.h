// DateTime, the OLE Automation date: the whole part counts days from 1899-12-30 (negative
// before it, the fraction still adding the time of day); no time zone. Beside it the
// proleptic Gregorian calendar and the calendar fields a date is read into and written from.
#pragma once

#include <cstdint>

struct DateTime {
  double value = 0.0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

inline constexpr DateTime kMinDateTime{-657434.0};  // 0100-01-01 00:00:00
inline constexpr DateTime kMaxDateTime{2958465.0};  // 9999-12-31 00:00:00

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
