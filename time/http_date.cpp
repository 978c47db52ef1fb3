#include "time/http_date.h"

#include "time/date_time_ops.h"
#include "time/http_date_check.h"

DateTime ParseHttpDate(const Text& dateText) {
  DateTimeFields record;
  ConvertHttpDate(dateText, record);
  return MakeDateTime(record.year, record.month, record.day, record.hour, record.minute,
                      record.second);
}

std::optional<int64_t> TrustedHttpDate(const Text& dateText) {
  std::optional<int64_t> strict = CheckHttpDate(dateText.view());
  if (!strict) return std::nullopt;
  DateTimeFields record;
  ConvertHttpDate(dateText, record);
  // The check's fields are in range, so the platform agrees when its fields name that second.
  std::optional<DateTimeFields> expected =
      UtcFields(UtcMilliseconds(std::chrono::seconds(*strict)));
  bool agree = expected && record.year == expected->year && record.month == expected->month &&
               record.day == expected->day && record.hour == expected->hour &&
               record.minute == expected->minute && record.second == expected->second;
  return agree ? strict : std::nullopt;
}
