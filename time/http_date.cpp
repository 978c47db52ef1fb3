#include "time/http_date.h"

#include "time/http_date_check.h"

std::optional<ServerSecond> TrustedHttpDate(const Text& dateText) {
  std::optional<ServerSecond> strict = CheckHttpDate(dateText.view());
  if (!strict) return std::nullopt;
  DateTimeFields record;
  ConvertHttpDate(dateText, record);
  // The check's fields are in range, so the platform agrees when its fields name that second.
  std::optional<DateTimeFields> expected = UtcFields(*strict);
  bool agree = expected && record.year == expected->year && record.month == expected->month &&
               record.day == expected->day && record.hour == expected->hour &&
               record.minute == expected->minute && record.second == expected->second;
  return agree ? strict : std::nullopt;
}
