#include "app/calibration.h"

#include <thread>

#include "app/clock_journal.h"

namespace {

constexpr std::chrono::seconds kPauseWithoutNetwork{1};
constexpr int kClockReadingTries = 5;

// The machine's clock minus the monotonic clock, read between two monotonic readings.
ClockOffset MachineOffset(const CalibrationServices& services) {
  for (int tries = 1;; ++tries) {
    MonotonicTime before = services.readMonotonic();
    auto clock = services.readClock();
    MonotonicTime after = services.readMonotonic();
    if (after - before <= kClockReadingSpread || tries == kClockReadingTries)
      return clock.time_since_epoch() - (before + (after - before) / 2).time_since_epoch();
  }
}

}  // namespace

void CalibrateOnce(const CalibrationServices& services, ClockSteering& steering) {
  services.clock.tend();
  MonotonicTime sent = services.readMonotonic();
  TimeQueryOutcome outcome = services.queryTime();
  MonotonicTime answered = services.readMonotonic();
  if (!outcome.serverSecond) {
    if (outcome.statusCode == 0) services.wait(kPauseWithoutNetwork);
    return;
  }
  steering.Take({sent, answered, *outcome.serverSecond}, MachineOffset(services), services.clock,
                services.readMonotonic);
}

void CalibrateForever(const CalibrationServices& services) {
  ClockSteering steering;
  for (;;)
    CalibrateOnce(services, steering);
}

void CalibrateForever() {
  // One request object for every pass keeps the connection: a new one per pass would leave
  // a closed connection waiting in TIME-WAIT on each pass and use up the machine's ports.
  CalibrateForever(MachineCalibrationServices(
      [request = KeptHeadRequest()] { return QueryNetworkTime(request); }));
}

CalibrationServices MachineCalibrationServices(std::function<TimeQueryOutcome()> queryTime) {
  return {std::move(queryTime),
          [] { return std::chrono::floor<Instant::duration>(std::chrono::system_clock::now()); },
          MonotonicClock::now,
          [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); },
          {WriteClockInstant, SlewClock, SlewDuration, ReadClockRate, SetClockRate, TendClock,
           NoteClockChange}};
}
