// A DateTime's calendar fields in tests, read without the day of the week.
#pragma once

#include <optional>

#include "time/testing/calendar_fields.h"
#include "toolkit/date_time.h"

// The fields of value with the day of the week left at 0; nothing where DateTimeToFields
// gives nothing.
inline std::optional<DateTimeFields> FieldsOf(DateTime value) {
  std::optional<DateTimeFields> fields = DateTimeToFields(value);
  if (fields) fields->dayOfWeek = 0;
  return fields;
}
