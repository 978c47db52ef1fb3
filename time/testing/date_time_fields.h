// Calendar fields in tests: written out, or read from a DateTime without the day of the
// week, and shown by GoogleTest as a date and time.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "time/date_time_ops.h"

inline DateTimeFields Fields(int year, int month, int day, int hour, int minute, int second,
                             int milliseconds = 0) {
  auto f = [](int v) { return static_cast<int16_t>(v); };
  return {f(year), f(month), 0, f(day), f(hour), f(minute), f(second), f(milliseconds)};
}

// The fields of value with the day of the week left at 0; nothing where DateTimeToFields
// gives nothing.
inline std::optional<DateTimeFields> FieldsOf(DateTime value) {
  std::optional<DateTimeFields> fields = DateTimeToFields(value);
  if (fields) fields->dayOfWeek = 0;
  return fields;
}

inline void PrintTo(const DateTimeFields& fields, std::ostream* os) {
  *os << fields.year << "-" << fields.month << "-" << fields.day << " " << fields.hour << ":"
      << fields.minute << ":" << fields.second << "." << fields.milliseconds << " (day of week "
      << fields.dayOfWeek << ")";
}
