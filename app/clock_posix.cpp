// POSIX backend of clock.h's writes: only clock_settime and mktime; when to write is portable.
// The clock through clock_settime, local time through the C library's zone rules (TZ or
// /etc/localtime).
#include <time.h>

#include <ctime>

#include "app/clock.h"

namespace {

bool SetRealtimeClock(time_t seconds, long nanoseconds) {
  timespec value{};
  value.tv_sec = seconds;
  value.tv_nsec = nanoseconds;
  return clock_settime(CLOCK_REALTIME, &value) == 0;
}

}  // namespace

bool WriteLocalClock(const DateTimeFields& fields) {
  std::tm local{};
  local.tm_year = fields.year - 1900;
  local.tm_mon = fields.month - 1;
  local.tm_mday = fields.day;
  local.tm_hour = fields.hour;
  local.tm_min = fields.minute;
  local.tm_sec = fields.second;
  local.tm_isdst = -1;  // let the zone's rules decide whether daylight saving applies
  time_t instant = mktime(&local);
  if (instant == -1) return false;
  // Straight to the clock: a ClockInstant counts nanoseconds, which end in 2262, and local
  // fields reach 9999.
  return SetRealtimeClock(instant, 0);
}

bool WriteClockInstant(ClockInstant instant) {
  auto seconds = std::chrono::floor<std::chrono::seconds>(instant);
  return SetRealtimeClock(seconds.time_since_epoch().count(), (instant - seconds).count());
}
