// The calibration loop: query the network time, and set the machine's clock from it when
// the clock is off.
#pragma once

#include <chrono>
#include <functional>

#include "app/clock.h"
#include "app/clock_write_rule.h"
#include "app/network_time.h"

// What a pass works with. The machine's own services in production; tests put a scripted
// query and fake clocks in their place.
struct CalibrationServices {
  // One network time query (QueryNetworkTime).
  std::function<TimeQueryOutcome()> queryTime;
  // Writes an instant to the clock (WriteClockInstant).
  std::function<bool(Instant instant)> writeClock;
  // The machine's clock as it stands now.
  std::function<Instant()> readClock;
  // The monotonic clock: each pass is stamped on it as its query is sent and answered.
  std::function<MonotonicTime()> readMonotonic;
  std::function<void(std::chrono::milliseconds pause)> wait;
};

// One pass, with the rule that has seen the passes before it: the query, stamped on the
// monotonic clock before it is sent and after its answer. A query that did not tell the
// time leaves the clock alone, and one that got no response at all is followed by a pause of
// a second; otherwise the next pass follows at once. When the rule says so, the clock is
// written the server's time at the moment of the call, with its fraction.
void CalibrateOnce(const CalibrationServices& services, ClockWriteRule& rule);

// Passes without end.
[[noreturn]] void CalibrateForever(const CalibrationServices& services);

// Passes without end on this machine, asking the default URL.
[[noreturn]] void CalibrateForever();

// The machine's own services around a network time query.
CalibrationServices MachineCalibrationServices(std::function<TimeQueryOutcome()> queryTime);
