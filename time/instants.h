// Time's one vocabulary: instants on the UTC scale, the monotonic clock that the passes are
// stamped on, the offset of one clock from another, and the whole second a server's date names.
#pragma once

#include <chrono>

// An instant on the UTC scale, to the microsecond: fine enough for any clock write here, and
// wide enough (some 292,000 years) for every date a calendar field can name.
using Instant = std::chrono::sys_time<std::chrono::microseconds>;

// The whole second a server's Date: header names.
using ServerSecond = std::chrono::sys_seconds;

// One clock minus another: the server's clock or the machine's, minus the monotonic clock.
using ClockOffset = std::chrono::nanoseconds;

// The clock that the passes are stamped on and their bounds kept on: it runs on through
// everything but the machine's sleep, at the crystal's own rate, and nothing the program
// does to the machine's clock (steps, slews, its rate) moves it. Linux: CLOCK_MONOTONIC_RAW;
// Windows: the performance counter.
struct MonotonicClock {
  using duration = std::chrono::nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<MonotonicClock>;
  static constexpr bool is_steady = true;
  static time_point now();
};

using MonotonicTime = MonotonicClock::time_point;

// The instant on a clock that stands offset from the monotonic clock, at monotonic time at.
inline Instant InstantAt(MonotonicTime at, ClockOffset offset) {
  return Instant(std::chrono::floor<Instant::duration>(at.time_since_epoch() + offset));
}
