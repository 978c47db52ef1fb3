// The calibration loop: query the network time, and correct the machine's clock from it when
// the clock is off.
#pragma once

#include <chrono>
#include <functional>

#include "app/clock_steering.h"
#include "app/network_time.h"

// What a pass works with. The machine's own services in production; tests put a scripted
// query and a simulated machine in their place.
struct CalibrationServices {
  // One network time query (QueryNetworkTime).
  std::function<TimeQueryOutcome()> queryTime;
  // The machine's clock as it stands now.
  std::function<Instant()> readClock;
  // The monotonic clock: each pass is stamped on it as its query is sent and answered.
  std::function<MonotonicTime()> readMonotonic;
  std::function<void(std::chrono::milliseconds pause)> wait;
  // The clock's corrections: steps, slews and its rate.
  ClockControls clock;
};

// One pass, with the steering that has seen the passes before it: the query, stamped on the
// monotonic clock before it is sent and after its answer. A query that did not tell the
// time leaves the clock alone, and one that got no response at all is followed by a pause of
// a second; otherwise the next pass follows at once. A slew that the platform ends itself is
// ended first when its time is up.
void CalibrateOnce(const CalibrationServices& services, ClockSteering& steering);

// Passes without end.
[[noreturn]] void CalibrateForever(const CalibrationServices& services);

// Passes without end on this machine, asking the default URL.
[[noreturn]] void CalibrateForever();

// The machine's own services around a network time query.
CalibrationServices MachineCalibrationServices(std::function<TimeQueryOutcome()> queryTime);
