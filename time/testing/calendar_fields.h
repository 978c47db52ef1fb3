// Calendar fields in tests: written out, and shown by GoogleTest as a date and time.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "time/calendar.h"

inline DateTimeFields Fields(int year, int month, int day, int hour, int minute, int second,
                             int milliseconds = 0) {
  auto f = [](int v) { return static_cast<int16_t>(v); };
  return {f(year), f(month), 0, f(day), f(hour), f(minute), f(second), f(milliseconds)};
}

inline void PrintTo(const DateTimeFields& fields, std::ostream* os) {
  *os << fields.year << "-" << fields.month << "-" << fields.day << " " << fields.hour << ":"
      << fields.minute << ":" << fields.second << "." << fields.milliseconds << " (day of week "
      << fields.dayOfWeek << ")";
}
