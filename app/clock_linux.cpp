// Linux backend of clock.h: only clock_settime and adjtimex; when and what to correct is
// portable. The slew is the kernel's single-shot adjustment, which the kernel finishes by
// itself; only the learned rate goes into the frequency, never a temporary correction.
#include <sys/timex.h>
#include <time.h>

#include <algorithm>
#include <cmath>

#include "app/clock.h"

namespace {

// The kernel's frequency unit: parts per million scaled by 2^16.
constexpr double kFrequencyScale = 65536.0;
// The kernel's frequency limit.
constexpr double kMostFrequencyPpm = 500;

}  // namespace

bool WriteClockInstant(Instant instant) {
  auto seconds = std::chrono::floor<std::chrono::seconds>(instant);
  timespec value{};
  value.tv_sec = seconds.time_since_epoch().count();
  value.tv_nsec = std::chrono::nanoseconds(instant - seconds).count();
  return clock_settime(CLOCK_REALTIME, &value) == 0;
}

bool SlewClock(ClockOffset amount) {
  timex adjustment{};
  adjustment.modes = ADJ_OFFSET_SINGLESHOT;
  adjustment.offset = std::chrono::round<std::chrono::microseconds>(amount).count();
  return adjtimex(&adjustment) != -1;
}

ClockOffset SlewDuration(ClockOffset amount) {
  return std::chrono::abs(amount) * 1000000 / static_cast<int64_t>(kLinuxSlewPpm);
}

std::optional<ClockRate> ReadClockRate() {
  timex state{};
  if (adjtimex(&state) == -1) return std::nullopt;
  return ClockRate{static_cast<double>(state.freq) / kFrequencyScale, 1 / kFrequencyScale};
}

std::optional<ClockRate> SetClockRate(double ppm) {
  const long frequency =
      std::lround(std::clamp(ppm, -kMostFrequencyPpm, kMostFrequencyPpm) * kFrequencyScale);
  timex adjustment{};
  adjustment.modes = ADJ_FREQUENCY;
  adjustment.freq = frequency;
  if (adjtimex(&adjustment) == -1) return std::nullopt;
  return ClockRate{static_cast<double>(frequency) / kFrequencyScale, 1 / kFrequencyScale};
}

// The kernel ends its own slews.
void TendClock() {}
