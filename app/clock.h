// The machine's clock, as the calibration corrects it: a step to an instant, a slew that
// runs the clock faster or slower until an offset is made up, and the clock's rate. Whatever
// is left set when the process is killed keeps the clock sane: the platform finishes a slew
// by itself (Linux) or runs on at most a small correction past the learned rate (Windows).
#pragma once

#include <optional>

#include "time/instants.h"

// The rate the machine's clock is set to run at against the monotonic clock, in parts per
// million (positive: faster), and the finest step the platform sets it in.
struct ClockRate {
  double ppm = 0;
  double resolutionPpm = 0;
  friend bool operator==(const ClockRate&, const ClockRate&) = default;
};

// The fastest a slew runs the clock off its rate: the kernel's own single-shot rate on Linux;
// on Windows the correction is kept small enough that a kill in the middle of one leaves the
// clock off its learned rate by little (clock_win.cpp).
inline constexpr double kLinuxSlewPpm = 500;
inline constexpr double kWindowsMostCorrectionPpm = 20;

// Sets the system clock to instant (Linux: clock_settime takes nanoseconds and gets the
// instant's whole microseconds, its grain; Windows: the nearest millisecond): the same moment
// in every zone, without the two readings local fields have in a daylight-saving fold. True
// when the platform accepted it.
bool WriteClockInstant(Instant instant);

// Starts moving the clock by amount without a step, in place of any slew still under way:
// Linux: the kernel's single-shot adjustment, which it finishes by itself at 500 ppm; Windows:
// a correction of the rate for as long as amount takes. True when the platform accepted it.
bool SlewClock(ClockOffset amount);

// How long a slew of amount takes.
ClockOffset SlewDuration(ClockOffset amount);

// The rate set now (Linux: the kernel's frequency; Windows: the time adjustment, with any
// correction of a slew under way left out); nothing where it cannot be read.
std::optional<ClockRate> ReadClockRate();

// Sets the rate, as near ppm as the platform takes it; the rate set, or nothing when refused.
std::optional<ClockRate> SetClockRate(double ppm);

// Ends a slew whose time is up where the platform does not end it by itself (Windows).
void TendClock();
