// A simulated machine for tests of the calibration loop: a time server, the network legs to
// it, the machine's clock with the steps, slews and rate the loop sets, the monotonic clocks,
// and the loop's passes through its services, one CalibrateOnce after another. No real time
// passes. The machine's crystal may drift: its raw monotonic clock, which the passes are
// stamped on, runs that much fast against the server's true time, and so does its clock until
// a rate is set; a second monotonic clock moves with the slews and the rate, as Linux's
// CLOCK_MONOTONIC does. Hooks put in what the tests need: a server whose dates come late, stand
// still or come from backends out of step, answers without a date or without a response, a
// machine that refuses writes (steps, slews and rates) or takes slews and the rate and ignores
// them, a reading preempted between the clocks, passes stamped on the slewed monotonic clock,
// someone else setting the clock or its rate, and the machine asleep.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/calibration.h"
#include "app/clock_steering.h"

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

// A slew the loop asked for, and a rate it set.
struct SimulatedSlew {
  std::chrono::nanoseconds at;  // the server's true time since the machine started
  ClockOffset amount;
};
struct SimulatedRate {
  std::chrono::nanoseconds at;
  double ppm;
};

class SimulatedMachine {
 public:
  // The machine's clock is machineOffset ahead of the server's (negative: behind). A machine
  // that does not take writes refuses them as one without the right would; driftPpm is how
  // much its crystal runs fast.
  SimulatedMachine(Instant serverStart, microseconds machineOffset, bool takesWrites = true,
                   double driftPpm = 0)
      : serverStart_(serverStart),
        machineError_(static_cast<double>(std::chrono::nanoseconds(machineOffset).count())),
        takesWrites_(takesWrites),
        driftPpm_(driftPpm) {}

  // Passes for total time on the server's clock; legs are used in turn, and dateShift(n)
  // moves pass n's date. A frozen date names the first pass's second on every pass.
  void Run(microseconds total, const Legs& legs = kLoopback, const DateShift& dateShift = {},
           bool frozenDate = false) {
    CalibrationServices services{
        [&] { return Query(legs, dateShift, frozenDate); },
        [this] {
          clockJustRead_ = true;
          return std::chrono::floor<microseconds>(ServerTime() + MachineError());
        },
        [this] { return ReadMonotonic(); },
        [this](std::chrono::milliseconds pause) {
          waits_.push_back(pause);
          Advance(pause);
        },
        {[this](Instant instant) { return Write(instant); },
         [this](ClockOffset amount) { return Slew(amount); },
         [](ClockOffset amount) { return std::chrono::abs(amount) * 1000000 / 500; },
         [this] { return std::optional<ClockRate>(VisibleRate()); },
         [this](double ppm) { return SetRate(ppm); }, [] {},
         [this](const Text& line) { notes_.push_back(line.str()); }}};
    std::chrono::nanoseconds end = true_ + total;
    while (true_ < end)
      CalibrateOnce(services, steering_);
  }

  // From now on every pass gets a response of status without a usable date; status 0: no
  // response at all.
  void AnswerWithoutDate(int status) { answerWithoutDate_ = status; }
  // From now on the loop's thread is preempted for pause right after the first reading of the
  // machine's clock on every pass.
  void PreemptClockReadings(microseconds pause) { preemption_ = pause; }
  // The platform takes slews and rates and does nothing with them (Wine).
  void IgnoreRate() { ignoresRate_ = true; }
  // Passes are stamped on the monotonic clock that moves with the slews and the rate.
  void StampOnSlewedClock() { stampOnSlewed_ = true; }
  // Someone else sets the machine's clock by amount, or its rate.
  void MoveMachineClock(microseconds amount) {
    machineError_ += static_cast<double>(std::chrono::nanoseconds(amount).count());
  }
  void SetRateElsewhere(double ppm) { ratePpm_ = ppm; }
  // The machine sleeps: the monotonic clocks stand still, the server's and the machine's
  // clocks run on.
  void Sleep(std::chrono::nanoseconds duration) {
    true_ += duration;
    asleep_ += duration;
  }

  // The machine's clock minus the server's.
  microseconds MachineOffset() const { return std::chrono::round<microseconds>(MachineError()); }
  // The largest |MachineOffset()| seen after a pass since the machine started plus from.
  microseconds WorstOffsetSince(std::chrono::nanoseconds from) const {
    microseconds worst{};
    for (const auto& [at, offset] : offsets_)
      if (at >= from) worst = std::max(worst, abs(offset));
    return worst;
  }
  const std::vector<SimulatedWrite>& Writes() const { return writes_; }
  const std::vector<SimulatedSlew>& Slews() const { return slews_; }
  const std::vector<SimulatedRate>& Rates() const { return rates_; }
  const std::vector<std::string>& Notes() const { return notes_; }
  const std::vector<std::chrono::milliseconds>& Waits() const { return waits_; }
  int Passes() const { return passes_; }
  // The server's true time since the machine started.
  std::chrono::nanoseconds Elapsed() const { return true_; }
  double RatePpm() const { return ratePpm_; }

 private:
  // The kernel's single-shot slew rate.
  static constexpr double kSlewPpm = 500;

  Instant ServerTime() const { return serverStart_ + std::chrono::floor<microseconds>(true_); }
  ClockOffset MachineError() const { return ClockOffset(std::llround(machineError_)); }

  // The server's true time moves on by step: the crystal's ticks, the rate set, the slew.
  void Advance(std::chrono::nanoseconds step) {
    double truth = static_cast<double>(step.count());
    double raw = truth * (1 + driftPpm_ * 1e-6);
    rawDrift_ += raw - truth;
    double rated = raw * (ignoresRate_ ? 0 : ratePpm_) * 1e-6;
    double slewed = std::min(std::abs(slewLeft_), raw * kSlewPpm * 1e-6);
    slewed = std::copysign(slewed, slewLeft_);
    slewLeft_ -= slewed;
    machineError_ += raw - truth + rated + slewed;
    slewedMonotonic_ += rated + slewed;
    true_ += step;
  }

  MonotonicTime RawMonotonic() const {
    return MonotonicTime(std::chrono::hours(1) + true_ - asleep_ +
                         ClockOffset(std::llround(rawDrift_)));
  }

  MonotonicTime ReadMonotonic() {
    if (clockJustRead_ && preemptNextReading_) {
      Advance(preemption_);
      preemptNextReading_ = false;
    }
    clockJustRead_ = false;
    return stampOnSlewed_ ? RawMonotonic() + ClockOffset(std::llround(slewedMonotonic_))
                          : RawMonotonic();
  }

  TimeQueryOutcome Query(const Legs& legs, const DateShift& dateShift, bool frozenDate) {
    const Leg& leg = legs[passes_ % legs.size()];
    std::chrono::nanoseconds sent = true_;
    Advance(leg.up);
    Instant reading = ServerTime() + (dateShift ? dateShift(passes_) : microseconds{});
    ServerSecond second = std::chrono::floor<std::chrono::seconds>(reading);
    if (frozenDate && !frozen_) frozen_ = second;
    Advance(leg.down);
    passes_++;
    preemptNextReading_ = true;
    if (offsets_.empty() || true_ - offsets_.back().first >= std::chrono::milliseconds(100))
      offsets_.emplace_back(true_, MachineOffset());
    if (answerWithoutDate_) return {*answerWithoutDate_, std::nullopt};
    history_.push_back({sent, true_, frozen_.value_or(second)});
    while (true_ - history_.front().answered > kBoundsSpan)
      history_.pop_front();
    return {200, frozen_.value_or(second)};
  }

  bool Write(Instant instant) {
    microseconds error = instant - ServerTime();
    writes_.push_back({RawMonotonic(), error, MachineOffset(), LimitError()});
    if (!takesWrites_) return false;
    machineError_ = static_cast<double>(std::chrono::nanoseconds(error).count());
    return true;
  }

  bool Slew(ClockOffset amount) {
    if (!takesWrites_) return false;
    slews_.push_back({true_, amount});
    if (!ignoresRate_) slewLeft_ = static_cast<double>(amount.count());
    return true;
  }

  ClockRate VisibleRate() const { return {ignoresRate_ ? 0 : ratePpm_, 1.0 / 65536}; }

  std::optional<ClockRate> SetRate(double ppm) {
    if (!takesWrites_) return std::nullopt;
    rates_.push_back({true_, ppm});
    ratePpm_ = ppm;
    return ClockRate{ppm, 1.0 / 65536};
  }

  // The best a client could do from the same passes with a perfect clock: the middle of the
  // intersection of the bounds of the passes kept, minus the server's true offset.
  microseconds LimitError() const {
    std::chrono::nanoseconds low = std::chrono::nanoseconds::min(),
                             high = std::chrono::nanoseconds::max();
    for (const TruePass& pass : history_) {
      std::chrono::nanoseconds second = pass.serverSecond - serverStart_;
      low = std::max(low, second - pass.answered);
      high = std::min(high, second + std::chrono::seconds(1) - pass.sent);
    }
    return std::chrono::floor<microseconds>(low + (high - low) / 2);
  }

  // A pass on the server's true time since the machine started.
  struct TruePass {
    std::chrono::nanoseconds sent;
    std::chrono::nanoseconds answered;
    ServerSecond serverSecond;
  };

  Instant serverStart_;
  std::chrono::nanoseconds true_{};  // the server's true time since the start
  std::chrono::nanoseconds asleep_{};
  double machineError_;         // the machine's clock minus the server's, in nanoseconds
  double rawDrift_ = 0;         // what the raw monotonic clock has gained on the truth
  double slewedMonotonic_ = 0;  // what the slews and the rate have moved the other one by
  double slewLeft_ = 0;
  double ratePpm_ = 0;
  bool takesWrites_;
  double driftPpm_;
  bool ignoresRate_ = false;
  bool stampOnSlewed_ = false;
  std::optional<int> answerWithoutDate_;
  microseconds preemption_{};
  bool preemptNextReading_ = false;
  bool clockJustRead_ = false;
  ClockSteering steering_;
  std::deque<TruePass> history_;
  std::optional<ServerSecond> frozen_;
  std::vector<SimulatedWrite> writes_;
  std::vector<SimulatedSlew> slews_;
  std::vector<SimulatedRate> rates_;
  std::vector<std::string> notes_;
  std::vector<std::pair<std::chrono::nanoseconds, microseconds>> offsets_;
  std::vector<std::chrono::milliseconds> waits_;
  int passes_ = 0;
};
