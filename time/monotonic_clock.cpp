// The monotonic clock the passes are stamped on: the standard library's steady clock.
#include "time/instants.h"

MonotonicClock::time_point MonotonicClock::now() {
  return time_point(std::chrono::steady_clock::now().time_since_epoch());
}
