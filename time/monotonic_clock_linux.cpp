// Linux backend of MonotonicClock (instants.h): only clock_gettime(CLOCK_MONOTONIC_RAW).
// CLOCK_MONOTONIC is slewed and rated with the real-time clock, so a correction of the clock
// would move it too and hide itself; the raw clock runs at the crystal's own rate.
#include <time.h>

#include "time/instants.h"

MonotonicClock::time_point MonotonicClock::now() {
  timespec value{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &value);
  return time_point(std::chrono::seconds(value.tv_sec) + std::chrono::nanoseconds(value.tv_nsec));
}
