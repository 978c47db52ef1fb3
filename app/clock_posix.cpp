// POSIX backend of clock.h's writes: only clock_settime and mktime; when to write is portable.
// The clock through clock_settime, local time through the C library's zone rules (TZ or
// /etc/localtime).
#include <time.h>

#include <ctime>

#include "app/clock.h"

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
  return WriteClockInstant(ClockInstant(std::chrono::seconds(instant)));
}

bool WriteClockInstant(ClockInstant instant) {
  auto seconds = std::chrono::floor<std::chrono::seconds>(instant);
  timespec value{};
  value.tv_sec = seconds.time_since_epoch().count();
  value.tv_nsec = (instant - seconds).count();
  return clock_settime(CLOCK_REALTIME, &value) == 0;
}
