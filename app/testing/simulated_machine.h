// A simulated machine for tests of the calibration loop: a time server, the network legs to
// it, the machine's clock and the monotonic clock, and the loop's passes through its
// services, one CalibrateOnce after another. No real time passes. Hooks put in what the
// tests need: a server whose dates come late or stand still, answers without a date or
// without a response, a machine that refuses writes, a reading preempted between the clocks.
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

// One pass's way to the server (up, until the server reads its clock) and back (down).
struct Leg {
  microseconds up;
  microseconds down;
};
using Legs = std::vector<Leg>;

// 2031-11-02 06:30:00.37 UTC: the server's clock stands 0.37 s into its second.
inline const Instant kServerStart =
    Instant(std::chrono::seconds(1951367400)) + std::chrono::milliseconds(370);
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
struct SimulatedWrite {
  MonotonicTime at;
  microseconds error;       // the instant written minus the server's true time then
  microseconds clockError;  // the machine's clock minus the server's, before the write
  microseconds limitError;  // the middle of the passes' own bounds then, minus the truth
};

class SimulatedMachine {
 public:
  // The machine's clock is machineOffset ahead of the server's (negative: behind). A machine
  // that does not take writes refuses them as one without the right would.
  SimulatedMachine(Instant serverStart, microseconds machineOffset, bool takesWrites = true)
      : serverOffset_(serverStart.time_since_epoch() - Micros(now_)),
        machineOffset_(machineOffset),
        takesWrites_(takesWrites) {}

  // Passes for total time; legs are used in turn, and dateShift(n) moves pass n's date. A
  // frozen date names the first pass's second on every pass.
  void Run(microseconds total, const Legs& legs = kLoopback, const DateShift& dateShift = {},
           bool frozenDate = false) {
    CalibrationServices services{[&] { return Query(legs, dateShift, frozenDate); },
                                 [this](Instant instant) { return Write(instant); },
                                 [this] {
                                   clockJustRead_ = true;
                                   return TimeAt(now_) + machineOffset_;
                                 },
                                 [this] { return ReadMonotonic(); },
                                 [this](std::chrono::milliseconds pause) {
                                   waits_.push_back(pause);
                                   now_ += pause;
                                 }};
    MonotonicTime end = now_ + total;
    while (now_ < end)
      CalibrateOnce(services, rule_);
  }

  // From now on every pass gets a response of status without a usable date; status 0: no
  // response at all.
  void AnswerWithoutDate(int status) { answerWithoutDate_ = status; }
  // From now on the loop's thread is preempted for pause right after the first reading of the
  // machine's clock on every pass.
  void PreemptClockReadings(microseconds pause) { preemption_ = pause; }
  // Someone else sets the machine's clock by amount.
  void MoveMachineClock(microseconds amount) { machineOffset_ += amount; }

  microseconds MachineOffset() const { return machineOffset_; }
  const std::vector<SimulatedWrite>& Writes() const { return writes_; }
  const std::vector<std::chrono::milliseconds>& Waits() const { return waits_; }
  int Passes() const { return passes_; }

 private:
  static microseconds Micros(MonotonicTime instant) {
    return std::chrono::floor<microseconds>(instant.time_since_epoch());
  }

  Instant TimeAt(MonotonicTime instant) const { return Instant(Micros(instant) + serverOffset_); }

  TimeQueryOutcome Query(const Legs& legs, const DateShift& dateShift, bool frozenDate) {
    const Leg& leg = legs[passes_ % legs.size()];
    MonotonicTime sent = now_;
    Instant reading = TimeAt(now_ + leg.up) + (dateShift ? dateShift(passes_) : microseconds{});
    ServerSecond second = std::chrono::floor<std::chrono::seconds>(reading);
    if (frozenDate && !frozen_) frozen_ = second;
    now_ += leg.up + leg.down;
    passes_++;
    preemptNextReading_ = true;
    if (answerWithoutDate_) return {*answerWithoutDate_, std::nullopt};
    history_.push_back({sent, now_, frozen_.value_or(second)});
    return {200, frozen_.value_or(second)};
  }

  MonotonicTime ReadMonotonic() {
    if (clockJustRead_ && preemptNextReading_) {
      now_ += preemption_;
      preemptNextReading_ = false;
    }
    clockJustRead_ = false;
    return now_;
  }

  bool Write(Instant instant) {
    microseconds error = instant - TimeAt(now_);
    writes_.push_back({now_, error, machineOffset_, LimitError()});
    if (takesWrites_) machineOffset_ = error;
    return takesWrites_;
  }

  // The best a client could do from the same passes: the middle of the intersection of the
  // bounds of the passes kept, minus the server's true offset.
  microseconds LimitError() const {
    microseconds low = microseconds::min(), high = microseconds::max();
    for (const ServerPass& pass : history_) {
      if (now_ - pass.answered > kBoundsSpan) continue;
      microseconds second = pass.serverSecond.time_since_epoch();
      low = std::max(low, second - Micros(pass.answered));
      high = std::min(high, second + std::chrono::seconds(1) - Micros(pass.sent));
    }
    return low + (high - low) / 2 - serverOffset_;
  }

  MonotonicTime now_{std::chrono::hours(1)};
  microseconds serverOffset_;  // the server's clock minus the monotonic clock
  microseconds machineOffset_;
  bool takesWrites_;
  std::optional<int> answerWithoutDate_;
  microseconds preemption_{};
  bool preemptNextReading_ = false;
  bool clockJustRead_ = false;
  ClockWriteRule rule_;
  std::vector<ServerPass> history_;
  std::optional<ServerSecond> frozen_;
  std::vector<SimulatedWrite> writes_;
  std::vector<std::chrono::milliseconds> waits_;
  int passes_ = 0;
};
