#include "app/calibration.h"

#include <thread>

#include "app/clock.h"

namespace {

constexpr std::chrono::seconds kPauseWithoutNetwork{1};

}  // namespace

void CalibrateOnce(const CalibrationServices& services, ClockWriteRule& rule) {
  auto sent = services.readMonotonic();
  TimeQueryOutcome outcome = services.queryTime();
  auto arrived = services.readMonotonic();
  auto machineNow = services.readClock();
  if (!outcome.serverSecond) {
    if (outcome.statusCode == 0) services.wait(kPauseWithoutNetwork);
    return;
  }
  std::optional<int64_t> second = rule.Decide({sent, arrived, *outcome.serverSecond}, machineNow);
  if (second) services.writeClock(*second);
}

void CalibrateForever(const CalibrationServices& services) {
  ClockWriteRule rule;
  for (;;)
    CalibrateOnce(services, rule);
}

void CalibrateForever() {
  // Only the outcome counts: the query's value names the same second as UTC+8 local fields,
  // which a daylight-saving fold can make ambiguous; the clock takes the instant.
  CalibrateForever(MachineCalibrationServices([] {
    TimeQueryOutcome outcome;
    FetchNetworkTime(nullptr, &outcome);
    return outcome;
  }));
}

CalibrationServices MachineCalibrationServices(std::function<TimeQueryOutcome()> queryTime) {
  return {std::move(queryTime), WriteClockInstant, [] { return std::chrono::system_clock::now(); },
          [] { return std::chrono::steady_clock::now(); },
          [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }};
}
