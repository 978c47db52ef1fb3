// Windows backend of clock.h: only SetSystemTime; when and what to write is portable.
// An instant goes to the clock as UTC fields: in a daylight-saving fold local fields name two
// instants.
#include <windows.h>

#include <bit>

#include "app/clock.h"
#include "time/calendar.h"

namespace {

// The years a SYSTEMTIME's clock takes.
constexpr int kFirstYear = 1601;
constexpr int kLastYear = 30827;

}  // namespace

// SYSTEMTIME holds milliseconds: the nearest one lands within half a millisecond.
bool WriteClockInstant(Instant instant) {
  std::optional<DateTimeFields> fields =
      UtcFields(std::chrono::round<std::chrono::milliseconds>(instant));
  if (!fields || fields->year < kFirstYear || fields->year > kLastYear) return false;
  SYSTEMTIME utc = std::bit_cast<SYSTEMTIME>(*fields);
  return SetSystemTime(&utc) != FALSE;
}
