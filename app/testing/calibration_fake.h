// A fake machine for tests of the calibration pass.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "app/calibration.h"

// A fake machine around one calibration rule: a scripted query whose answer the test sets, a
// monotonic clock that advances by the request's round trip and by every wait, and a machine
// clock that stands still. It records what the loop writes and waits.
struct FakeMachine {
  TimeQueryOutcome outcome{200, std::nullopt, {}, {}};
  std::chrono::milliseconds roundTrip{100};
  std::chrono::system_clock::time_point machineClock;
  std::chrono::steady_clock::time_point monotonic;
  ClockWriteRule rule;
  std::vector<ClockInstant> writes;
  std::vector<std::chrono::milliseconds> waits;

  // The server answers with utcSeconds; the machine's clock reads offset from it.
  void Answer(int64_t utcSeconds, std::chrono::milliseconds offset) {
    outcome.serverSecond = utcSeconds;
    machineClock = std::chrono::system_clock::time_point(std::chrono::seconds(utcSeconds)) + offset;
  }

  // Passes for total time on the monotonic clock.
  void Run(std::chrono::milliseconds total) {
    CalibrationServices services{[this] {
                                   outcome.sent = monotonic;
                                   monotonic += roundTrip;
                                   outcome.answered = monotonic;
                                   return outcome;
                                 },
                                 [this](ClockInstant instant) {
                                   writes.push_back(instant);
                                   return false;  // as a machine without the right would answer
                                 },
                                 [this] { return machineClock; }, [this] { return monotonic; },
                                 [this](std::chrono::milliseconds pause) {
                                   waits.push_back(pause);
                                   monotonic += pause;
                                 }};
    for (auto end = monotonic + total; monotonic < end;)
      CalibrateOnce(services, rule);
  }
};
