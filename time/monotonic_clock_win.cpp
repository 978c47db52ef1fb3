// Windows backend of MonotonicClock (instants.h): only QueryPerformanceCounter and its
// frequency. The performance counter is never slewed or rated with the system clock.
#include <windows.h>

#include "time/instants.h"

MonotonicClock::time_point MonotonicClock::now() {
  static const int64_t frequency = [] {
    LARGE_INTEGER value;
    QueryPerformanceFrequency(&value);
    return value.QuadPart;
  }();
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  // Whole seconds and the rest apart, so that the product never overflows.
  int64_t seconds = count.QuadPart / frequency;
  int64_t rest = count.QuadPart % frequency;
  return time_point(std::chrono::seconds(seconds) +
                    std::chrono::nanoseconds(rest * 1000000000 / frequency));
}
