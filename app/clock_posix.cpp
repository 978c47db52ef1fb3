// POSIX backend of clock.h: only clock_settime; when and what to write is portable.
#include <time.h>

#include "app/clock.h"

bool WriteClockInstant(Instant instant) {
  auto seconds = std::chrono::floor<std::chrono::seconds>(instant);
  timespec value{};
  value.tv_sec = seconds.time_since_epoch().count();
  value.tv_nsec = std::chrono::nanoseconds(instant - seconds).count();
  return clock_settime(CLOCK_REALTIME, &value) == 0;
}
