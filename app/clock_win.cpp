// The clock through SetLocalTime for local fields, and through SetSystemTime for an instant:
// SetLocalTime converts with the daylight-saving bias in force before the write, and in a
// fold the local fields name two instants, so an instant goes to the clock as UTC fields.
#include <windows.h>

#include "app/clock.h"

namespace {

// The years a SYSTEMTIME holds.
constexpr int kFirstYear = 1601;
constexpr int kLastYear = 30827;

}  // namespace

bool WriteLocalClock(const DateTimeFields& fields) {
  SYSTEMTIME local{};
  local.wYear = static_cast<WORD>(fields.year);
  local.wMonth = static_cast<WORD>(fields.month);
  local.wDayOfWeek = static_cast<WORD>(fields.dayOfWeek);
  local.wDay = static_cast<WORD>(fields.day);
  local.wHour = static_cast<WORD>(fields.hour);
  local.wMinute = static_cast<WORD>(fields.minute);
  local.wSecond = static_cast<WORD>(fields.second);
  return SetLocalTime(&local) != FALSE;
}

bool WriteClockInstant(int64_t unixSeconds) {
  std::optional<DateTimeFields> fields = DateTimeToFields(UnixSecondsToDateTime(unixSeconds));
  if (!fields || fields->year < kFirstYear || fields->year > kLastYear) return false;
  SYSTEMTIME utc{};
  utc.wYear = static_cast<WORD>(fields->year);
  utc.wMonth = static_cast<WORD>(fields->month);
  utc.wDayOfWeek = static_cast<WORD>(fields->dayOfWeek);
  utc.wDay = static_cast<WORD>(fields->day);
  utc.wHour = static_cast<WORD>(fields->hour);
  utc.wMinute = static_cast<WORD>(fields->minute);
  utc.wSecond = static_cast<WORD>(fields->second);
  return SetSystemTime(&utc) != FALSE;
}
