#include "app/calibration.h"

#include <thread>

namespace {

constexpr std::chrono::seconds kPauseWithoutNetwork{1};

}  // namespace

void CalibrateOnce(const CalibrationServices& services, ClockWriteRule& rule) {
  TimeQueryOutcome outcome = services.queryTime();
  if (!outcome.serverSecond) {
    if (outcome.statusCode == 0) services.wait(kPauseWithoutNetwork);
    return;
  }
  ServerOffset machineOffset =
      services.readClock().time_since_epoch() - services.readMonotonic().time_since_epoch();
  std::optional<ServerOffset> offset =
      rule.Decide({outcome.sent, outcome.answered, *outcome.serverSecond}, machineOffset);
  // The instant is worked out right before the call, so that it is the server's time then.
  if (offset)
    services.writeClock(ClockInstant(services.readMonotonic().time_since_epoch() + *offset));
}

void CalibrateForever(const CalibrationServices& services) {
  ClockWriteRule rule;
  for (;;)
    CalibrateOnce(services, rule);
}

void CalibrateForever() {
  // One request object for every pass keeps the connection: a new one per pass would leave
  // a closed connection waiting in TIME-WAIT on each pass and use up the machine's ports.
  CalibrateForever(MachineCalibrationServices(
      [request = KeptHeadRequest()] { return QueryNetworkTime(request); }));
}

CalibrationServices MachineCalibrationServices(std::function<TimeQueryOutcome()> queryTime) {
  return {std::move(queryTime), WriteClockInstant, [] { return std::chrono::system_clock::now(); },
          [] { return std::chrono::steady_clock::now(); },
          [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }};
}
