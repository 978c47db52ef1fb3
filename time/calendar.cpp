// The civil calendar's day counts (H. Hinnant's method) and the fields of UTC instants.
#include "time/calendar.h"

// Counts years from 1 March, so a leap day falls last in its year. For 1970-01-01: year 1969, era
// 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080; 4 × 146097 + 135080 = 719468, and subtracting
// 719468 gives day 0.
int64_t DaysFromCivil(int64_t year, int month, int day) {
  year -= month <= 2;
  // Floors the division for negative years; plain integer division would round toward zero.
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  int64_t yearOfEra = year - era * 400;
  int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

CivilDate CivilFromDays(int64_t days) {
  days += 719468;
  int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  int64_t dayOfEra = days - era * 146097;
  int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  // January and February were counted in the previous March-based year, so they add one back.
  return {yearOfEra + era * 400 + (month <= 2), month, day};
}

std::optional<DateTimeFields> FieldsOfDay(int64_t days, int64_t millisecondOfDay) {
  CivilDate date = CivilFromDays(days);
  // A year the 16-bit fields cannot hold gives nothing.
  if (date.year < INT16_MIN || date.year > INT16_MAX) return std::nullopt;
  DateTimeFields fields;
  fields.year = static_cast<int16_t>(date.year);
  fields.month = static_cast<int16_t>(date.month);
  fields.day = static_cast<int16_t>(date.day);
  // millisecondOfDay must lie in 0..86399999. The day of the week adds 7 before its last remainder
  // because % is negative for days before 1970: day -1 gives 3, a Wednesday.
  fields.hour = static_cast<int16_t>(millisecondOfDay / 3600000);
  fields.minute = static_cast<int16_t>(millisecondOfDay / 60000 % 60);
  fields.second = static_cast<int16_t>(millisecondOfDay / 1000 % 60);
  fields.milliseconds = static_cast<int16_t>(millisecondOfDay % 1000);
  // 1970-01-01 was a Thursday.
  fields.dayOfWeek = static_cast<int16_t>(((days + 4) % 7 + 7) % 7);
  return fields;
}

std::optional<DateTimeFields> UtcFields(Instant instant) {
  // Flooring keeps the time of day non-negative before 1970: -1 ms falls on day -1 at 86399999 ms.
  auto days = std::chrono::floor<std::chrono::days>(instant);
  auto milliseconds = std::chrono::floor<std::chrono::milliseconds>(instant - days);
  return FieldsOfDay(days.time_since_epoch().count(), milliseconds.count());
}

ServerSecond SecondOf(const DateTimeFields& fields) {
  return ServerSecond(
      std::chrono::seconds(DaysFromCivil(fields.year, fields.month, fields.day) * kSecondsPerDay +
                           fields.hour * 3600 + fields.minute * 60 + fields.second));
}
