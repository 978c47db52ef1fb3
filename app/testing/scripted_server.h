// A time server and the calibration's passes on simulated clocks, for tests of where the
// server's second begins and when the loop writes the clock. No real time passes.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/calibration.h"
#include "app/clock_write_rule.h"
#include "app/server_second.h"

using Durations = std::vector<std::chrono::microseconds>;

// 2031-11-02 06:30:00.37 UTC: the server's clock stands 0.37 s into its second.
inline const UtcTime kServerStart =
    UtcTime(std::chrono::seconds(1951367400)) + std::chrono::milliseconds(370);
// Round trips of loopback passes, used in turn.
inline const Durations kRoundTrips = {
    std::chrono::microseconds(1300), std::chrono::microseconds(2900),
    std::chrono::microseconds(700), std::chrono::microseconds(4100),
    std::chrono::microseconds(1900)};

// A server whose clock runs at the monotonic clock's rate. Passes follow one another
// without pause; the server reads its clock halfway through each.
class ScriptedServer {
 public:
  // The server's clock reads start when the first pass is sent.
  explicit ScriptedServer(UtcTime start) : offset_(start.time_since_epoch() - Micros(now_)) {}

  // The next pass, answered after roundTrip; its Date: names the server's reading moved by
  // dateShift (negative: a date served late; positive: a backend whose clock is ahead).
  ServerPass Pass(std::chrono::microseconds roundTrip, std::chrono::microseconds dateShift = {}) {
    ServerPass pass{now_, now_ + roundTrip, 0};
    UtcTime reading = TimeAt(now_ + roundTrip / 2) + dateShift;
    pass.serverSecond =
        std::chrono::floor<std::chrono::seconds>(reading).time_since_epoch().count();
    now_ = pass.arrived;
    return pass;
  }

  // The server's true time at instant.
  UtcTime TimeAt(MonotonicTime instant) const { return UtcTime(Micros(instant) + offset_); }

  MonotonicTime Now() const { return now_; }

 private:
  static std::chrono::microseconds Micros(MonotonicTime instant) {
    return std::chrono::floor<std::chrono::microseconds>(instant.time_since_epoch());
  }

  MonotonicTime now_{std::chrono::hours(1)};
  std::chrono::microseconds offset_;  // the server's clock minus the monotonic clock
};

// Dates served late, as a server does that refreshes its date text lazily: by pass number,
// what to move each pass's date by.
// Every third pass up to 0.3 s late, by amounts that vary.
inline std::chrono::microseconds LateNowAndThen(int n) {
  return n % 3 == 2 ? -std::chrono::microseconds(n * 7919 % 300000) : std::chrono::microseconds{};
}
// Runs of 40 passes in a row 0.25 s late, one run in every 360 passes: where a run meets the
// server's tick, the date names the new second only 0.25 s after it began.
inline std::chrono::microseconds LateInRuns(int n) {
  return n / 40 % 9 == 4 ? std::chrono::microseconds(-250000) : std::chrono::microseconds{};
}

// A clock write the loop made.
struct ScriptedWrite {
  MonotonicTime at;
  int64_t second;
  std::chrono::microseconds error;  // the second written minus the server's time then
};

// The calibration loop, one CalibrateOnce after another through its services, against the
// server above, with a machine clock that takes every write (or, like one without the right,
// refuses them all).
class ScriptedLoop {
 public:
  // The machine's clock is machineOffset ahead of the server's (negative: behind).
  ScriptedLoop(UtcTime serverStart, std::chrono::microseconds machineOffset,
               bool machineTakesWrites = true)
      : server_(serverStart), machineOffset_(machineOffset), takesWrites_(machineTakesWrites) {}

  // Passes for total time. roundTrips are used in turn; dateShift(n) moves pass n's date.
  void Run(std::chrono::microseconds total,
           const std::vector<std::chrono::microseconds>& roundTrips,
           const std::function<std::chrono::microseconds(int n)>& dateShift = {}) {
    CalibrationServices services{
        [&] {
          ServerPass pass =
              server_.Pass(roundTrips[passes_ % roundTrips.size()],
                           dateShift ? dateShift(passes_) : std::chrono::microseconds{});
          ++passes_;
          return TimeQueryOutcome{200, pass.serverSecond, pass.sent, pass.arrived};
        },
        [this](ClockInstant instant) {
          std::chrono::microseconds error = std::chrono::floor<std::chrono::microseconds>(instant) -
                                            server_.TimeAt(server_.Now());
          int64_t second =
              std::chrono::floor<std::chrono::seconds>(instant).time_since_epoch().count();
          writes_.push_back({server_.Now(), second, error});
          if (takesWrites_) machineOffset_ = error;
          return takesWrites_;
        },
        [this] {
          return std::chrono::time_point_cast<std::chrono::system_clock::duration>(
              server_.TimeAt(server_.Now()) + machineOffset_);
        },
        [](std::chrono::milliseconds) {}};  // every pass here gets a response
    MonotonicTime end = server_.Now() + total;
    while (server_.Now() < end)
      CalibrateOnce(services, rule_);
  }

  // Someone else sets the machine's clock by amount.
  void MoveMachineClock(std::chrono::microseconds amount) { machineOffset_ += amount; }

  std::chrono::microseconds MachineOffset() const { return machineOffset_; }
  const std::vector<ScriptedWrite>& Writes() const { return writes_; }
  int Passes() const { return passes_; }
  const ScriptedServer& Server() const { return server_; }

 private:
  ScriptedServer server_;
  ClockWriteRule rule_;
  std::chrono::microseconds machineOffset_;
  bool takesWrites_;
  std::vector<ScriptedWrite> writes_;
  int passes_ = 0;
};
