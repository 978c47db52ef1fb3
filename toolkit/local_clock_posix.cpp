// POSIX backend of local_clock.h: only mktime and clock_settime.
// Local time through the C library's zone rules (TZ or /etc/localtime).
#include <time.h>

#include <ctime>

#include "toolkit/local_clock.h"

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
  // Straight to the clock in whole seconds: local fields reach the year 9999.
  timespec value{};
  value.tv_sec = instant;
  return clock_settime(CLOCK_REALTIME, &value) == 0;
}
