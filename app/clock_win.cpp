// Windows backend of clock.h's writes: only SetLocalTime, SetSystemTime; when to write is portable.
// The clock through SetLocalTime for local fields, and through SetSystemTime for an instant:
// SetLocalTime converts with the daylight-saving bias in force before the write, and in a
// fold the local fields name two instants, so an instant goes to the clock as UTC fields.
#include <windows.h>

#include <bit>

#include "app/clock.h"
#include "time/date_time_ops.h"

namespace {

// The years a SYSTEMTIME's clock takes.
constexpr int kFirstYear = 1601;
constexpr int kLastYear = 30827;

}  // namespace

// The calendar fields are laid out as a SYSTEMTIME.
bool WriteLocalClock(const DateTimeFields& fields) {
  SYSTEMTIME local = std::bit_cast<SYSTEMTIME>(fields);
  local.wMilliseconds = 0;
  return SetLocalTime(&local) != FALSE;
}

// SYSTEMTIME holds milliseconds: the nearest one lands within half a millisecond.
bool WriteClockInstant(ClockInstant instant) {
  std::optional<DateTimeFields> fields =
      UtcFields(std::chrono::round<std::chrono::milliseconds>(instant));
  if (!fields || fields->year < kFirstYear || fields->year > kLastYear) return false;
  SYSTEMTIME utc = std::bit_cast<SYSTEMTIME>(*fields);
  return SetSystemTime(&utc) != FALSE;
}
