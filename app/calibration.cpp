#include "app/calibration.h"

#include <thread>

namespace {

constexpr std::chrono::seconds kPauseWithoutNetwork{1};

}  // namespace

void CalibrateOnce(const CalibrationServices& services, ClockWriteRule& rule) {
  TimeQueryOutcome outcome = services.queryTime();
  auto machineNow = services.readClock();
  if (!outcome.serverSecond) {
    if (outcome.statusCode == 0) services.wait(kPauseWithoutNetwork);
    return;
  }
  std::optional<int64_t> second =
      rule.Decide({outcome.sent, outcome.answered, *outcome.serverSecond}, machineNow);
  if (second) services.writeClock(ClockInstant(std::chrono::seconds(*second)));
}

void CalibrateForever(const CalibrationServices& services) {
  ClockWriteRule rule;
  for (;;)
    CalibrateOnce(services, rule);
}

void CalibrateForever() {
  CalibrateForever(MachineCalibrationServices([] { return QueryNetworkTime(WebHeadRequest); }));
}

CalibrationServices MachineCalibrationServices(std::function<TimeQueryOutcome()> queryTime) {
  return {std::move(queryTime), WriteClockInstant, [] { return std::chrono::system_clock::now(); },
          [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }};
}
