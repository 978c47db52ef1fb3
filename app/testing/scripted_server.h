// A time server and the calibration's passes on simulated clocks, for tests of what the
// passes tell of the server's clock and of when and what the loop writes. No real time passes.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "app/calibration.h"
#include "app/clock_write_rule.h"

using std::chrono::microseconds;
// An instant on the UTC scale, to the microsecond: the server's clock or the machine's.
using UtcTime = std::chrono::sys_time<microseconds>;

// One pass's way to the server (up, until the server reads its clock) and back (down).
struct Leg {
  microseconds up;
  microseconds down;
};
using Legs = std::vector<Leg>;

// 2031-11-02 06:30:00.37 UTC: the server's clock stands 0.37 s into its second.
inline const UtcTime kServerStart =
    UtcTime(std::chrono::seconds(1951367400)) + std::chrono::milliseconds(370);
// Loopback passes, used in turn.
inline const Legs kLoopback = {{microseconds(650), microseconds(650)},
                               {microseconds(1500), microseconds(1400)},
                               {microseconds(350), microseconds(350)},
                               {microseconds(2000), microseconds(2100)},
                               {microseconds(900), microseconds(1000)}};

// Legs of up and down each way, each with a uniform jitter of up to jitter either way, drawn
// the same in every run.
inline Legs JitteredLegs(microseconds up, microseconds down, microseconds jitter) {
  std::minstd_rand draw(20311102);
  std::uniform_int_distribution<int64_t> vary(-jitter.count(), jitter.count());
  Legs legs;
  for (int n = 0; n < 4099; ++n)
    legs.push_back({up + microseconds(vary(draw)), down + microseconds(vary(draw))});
  return legs;
}

// What the server's date is moved by on pass n: negative, a date served late; positive, a
// backend whose clock is ahead.
using DateShift = std::function<microseconds(int n)>;

// Every third pass late by up to 1.4 s, by amounts that vary.
inline microseconds LateNowAndThen(int n) {
  return n % 3 == 2 ? -microseconds(int64_t{n} * 7919 % 1400000) : microseconds{};
}
// Every pass late by up to 1.4 s, by amounts that vary.
inline microseconds LateOnEveryPass(int n) {
  return -microseconds(int64_t{n} * 7919 % 1400000);
}

// A clock write the loop made.
struct ScriptedWrite {
  MonotonicTime at;
  microseconds error;       // the instant written minus the server's true time then
  microseconds clockError;  // the machine's clock minus the server's, before the write
  microseconds limitError;  // the middle of the passes' own bounds then, minus the truth
};

// The calibration loop, one CalibrateOnce after another through its services, against a
// server whose clock runs at the monotonic clock's rate, with a machine clock that takes
// every write (or, like one without the right, refuses them all). Passes follow one another
// without pause.
class ScriptedLoop {
 public:
  // The machine's clock is machineOffset ahead of the server's (negative: behind).
  ScriptedLoop(UtcTime serverStart, microseconds machineOffset, bool machineTakesWrites = true)
      : serverOffset_(serverStart.time_since_epoch() - Micros(now_)),
        machineOffset_(machineOffset),
        takesWrites_(machineTakesWrites) {}

  // Passes for total time; legs are used in turn, and dateShift(n) moves pass n's date. A
  // frozen date names the first pass's second on every pass.
  void Run(microseconds total, const Legs& legs, const DateShift& dateShift = {},
           bool frozenDate = false) {
    CalibrationServices services{
        [&] {
          const Leg& leg = legs[passes_ % legs.size()];
          UtcTime reading =
              TimeAt(now_ + leg.up) + (dateShift ? dateShift(passes_) : microseconds{});
          int64_t second =
              std::chrono::floor<std::chrono::seconds>(reading).time_since_epoch().count();
          if (frozenDate && !frozen_) frozen_ = second;
          ServerPass pass{now_, now_ + leg.up + leg.down, frozen_.value_or(second)};
          passes_++;
          history_.push_back(pass);
          now_ = pass.answered;
          return TimeQueryOutcome{200, pass.serverSecond, pass.sent, pass.answered};
        },
        [this](ClockInstant instant) {
          microseconds error = std::chrono::floor<microseconds>(instant) - TimeAt(now_);
          writes_.push_back({now_, error, machineOffset_, LimitError()});
          if (takesWrites_) machineOffset_ = error;
          return takesWrites_;
        },
        [this] {
          return std::chrono::time_point_cast<std::chrono::system_clock::duration>(TimeAt(now_) +
                                                                                   machineOffset_);
        },
        [this] { return now_; }, [](std::chrono::milliseconds) {}};
    MonotonicTime end = now_ + total;
    while (now_ < end)
      CalibrateOnce(services, rule_);
  }

  // Someone else sets the machine's clock by amount.
  void MoveMachineClock(microseconds amount) { machineOffset_ += amount; }

  microseconds MachineOffset() const { return machineOffset_; }
  const std::vector<ScriptedWrite>& Writes() const { return writes_; }
  int Passes() const { return passes_; }

 private:
  static microseconds Micros(MonotonicTime instant) {
    return std::chrono::floor<microseconds>(instant.time_since_epoch());
  }

  UtcTime TimeAt(MonotonicTime instant) const { return UtcTime(Micros(instant) + serverOffset_); }

  // The best a client could do from the same passes: the middle of the intersection of the
  // bounds of the passes kept, minus the server's true offset.
  microseconds LimitError() const {
    microseconds low = microseconds::min(), high = microseconds::max();
    for (const ServerPass& pass : history_) {
      if (now_ - pass.answered > kBoundsSpan) continue;
      microseconds second = std::chrono::seconds(pass.serverSecond);
      low = std::max(low, second - Micros(pass.answered));
      high = std::min(high, second + std::chrono::seconds(1) - Micros(pass.sent));
    }
    return low + (high - low) / 2 - serverOffset_;
  }

  MonotonicTime now_{std::chrono::hours(1)};
  microseconds serverOffset_;  // the server's clock minus the monotonic clock
  microseconds machineOffset_;
  bool takesWrites_;
  ClockWriteRule rule_;
  std::vector<ServerPass> history_;
  std::optional<int64_t> frozen_;
  std::vector<ScriptedWrite> writes_;
  int passes_ = 0;
};
