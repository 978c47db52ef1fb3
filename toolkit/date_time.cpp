// DateTime arithmetic on an elapsed-time scale: a value is split into its calendar day and
// its time of day, since before 1899-12-30 the fraction adds the time of day to a negative
// day number rather than subtracting it.
#include "toolkit/date_time.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "time/http_date.h"

namespace {

// The DateTime day of 1970-01-01, where Unix time counts from.
constexpr int64_t kUnixEpochDay = 25569;
// Beyond this many days a year no longer fits comfortably in an int.
constexpr double kLargestDayCount = 1e9;

// A calendar day (days from 1899-12-30) and the time of day as a fraction in [0, 1).
struct DayAndTime {
  int64_t day;
  double time;
};

DayAndTime Split(double value) {
  double day = value < 0 ? std::ceil(value) : std::floor(value);
  return {static_cast<int64_t>(day), std::fabs(value - day)};
}

double Join(DayAndTime parts) {
  double day = static_cast<double>(parts.day);
  return parts.day < 0 ? day - parts.time : day + parts.time;
}

double LimitToRange(double value) {
  return std::clamp(value, kMinDateTime.value, kMaxDateTime.value);
}

double AddMonths(double value, int64_t months) {
  DayAndTime parts = Split(value);
  CivilDate date = CivilFromDays(parts.day - kUnixEpochDay);
  int64_t monthIndex = date.year * 12 + (date.month - 1) + months;
  int64_t year = monthIndex >= 0 ? monthIndex / 12 : (monthIndex - 11) / 12;
  int month = static_cast<int>(monthIndex - year * 12) + 1;
  int day = std::min(date.day, DaysInMonth(year, month));
  parts.day = DaysFromCivil(year, month, day) + kUnixEpochDay;
  // A date-add routine cannot leave the calendar's range; the nearest bound stands in.
  return LimitToRange(Join(parts));
}

double AddSeconds(double value, int64_t seconds) {
  DayAndTime parts = Split(value);
  int64_t days =
      seconds >= 0 ? seconds / kSecondsPerDay : -((-seconds + kSecondsPerDay - 1) / kSecondsPerDay);
  int64_t rest = seconds - days * kSecondsPerDay;
  parts.time += static_cast<double>(rest) / kSecondsPerDay;
  if (parts.time >= 1.0) {
    parts.time -= 1.0;
    days += 1;
  }
  parts.day += days;
  return Join(parts);
}

// The DateTime of fields that are already in range.
DateTime FieldsToDateTime(int64_t year, int month, int day, int64_t secondOfDay) {
  int64_t dayNumber = DaysFromCivil(year, month, day) + kUnixEpochDay;
  return {Join({dayNumber, static_cast<double>(secondOfDay) / kSecondsPerDay})};
}

}  // namespace

DateTime MakeDateTime(int year, int month, int day, int hour, int minute, int second) {
  year = std::clamp(year, 100, 9999);
  month = std::clamp(month, 1, 12);
  day = std::clamp(day, 1, DaysInMonth(year, month));
  int64_t secondOfDay =
      std::clamp(hour, 0, 23) * 3600 + std::clamp(minute, 0, 59) * 60 + std::clamp(second, 0, 59);
  return FieldsToDateTime(year, month, day, secondOfDay);
}

DateTime AddToDateTime(DateTime value, int unit, int amount) {
  if (amount == 0 || unit < kYearUnit || unit > kSecondUnit) return value;
  double limited = LimitToRange(value.value);
  if (std::isnan(limited)) return value;
  int64_t count = amount;
  switch (unit) {
    case kYearUnit:
      return {AddMonths(limited, count * 12)};
    case kQuarterUnit:
      return {AddMonths(limited, count * 3)};
    case kMonthUnit:
      return {AddMonths(limited, count)};
    case kWeekUnit:
      return {AddSeconds(limited, count * 7 * kSecondsPerDay)};
    case kDayUnit:
      return {AddSeconds(limited, count * kSecondsPerDay)};
    case kHourUnit:
      return {AddSeconds(limited, count * 3600)};
    case kMinuteUnit:
      return {AddSeconds(limited, count * 60)};
    default:
      return {AddSeconds(limited, count)};
  }
}

std::optional<DateTimeFields> DateTimeToFields(DateTime value) {
  if (!(std::fabs(value.value) <= kLargestDayCount)) return std::nullopt;
  DayAndTime parts = Split(value.value);
  int64_t seconds = std::llround(parts.time * kSecondsPerDay);
  if (seconds == kSecondsPerDay) {
    seconds = 0;
    parts.day += 1;
  }
  return FieldsOfDay(parts.day - kUnixEpochDay, seconds * 1000);
}

DateTime ParseHttpDate(const Text& dateText) {
  DateTimeFields record;
  ConvertHttpDate(dateText, record);
  return MakeDateTime(record.year, record.month, record.day, record.hour, record.minute,
                      record.second);
}
