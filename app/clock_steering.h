// How the calibration corrects the machine's clock once the write rule says it is off: a
// step when it is far off, a slew when it is near, and the rate of the clock set to what the
// passes show the server's clock runs at, so that a steadily drifting clock needs nothing
// further. Where the rate cannot be read or set, where another program sets it, or where the
// clock does not follow what is set, it steps as the write rule says and nothing else.
#pragma once

#include <functional>
#include <optional>

#include "app/clock.h"
#include "app/clock_write_rule.h"
#include "app/rate_learner.h"
#include "base/text.h"

// The platform's clock, as the steering corrects it (clock.h, clock_journal.h).
struct ClockControls {
  std::function<bool(Instant instant)> step;
  std::function<bool(ClockOffset amount)> slew;
  std::function<ClockOffset(ClockOffset amount)> slewDuration;
  std::function<std::optional<ClockRate>()> readRate;
  std::function<std::optional<ClockRate>(double ppm)> setRate;
  std::function<void()> tend;
  std::function<void(const Text& line)> note;
};

// Two monotonic readings this close around a reading of the machine's clock place it well
// enough (CalibrateOnce reads it so); a pause between them (the thread preempted) would make a
// right clock look off.
inline constexpr std::chrono::microseconds kClockReadingSpread{100};
// A clock within this of where the passes of the last minutes put the server's clock is left
// alone: its reading is known no better.
inline constexpr std::chrono::microseconds kLineMargin = kClockReadingSpread / 2;
// An error beyond this is stepped; below it the clock is only ever slewed.
inline constexpr std::chrono::milliseconds kStepThreshold{128};
// The rate is set once it rests on this long a span of passes, at most this often, and only
// when the learned rate has moved by more than the least change; and while the program has not
// yet corrected the clock, by more than three standard errors too.
inline constexpr std::chrono::seconds kRateAfter{60};
inline constexpr std::chrono::seconds kRateEvery{10};
inline constexpr double kLeastRateChangePpm = 0.5;
// A change of the rate by more than this is said on the terminal.
inline constexpr double kRateNotePpm = 1;

class ClockSteering {
 public:
  // After a pass whose date was understood, with the machine's clock minus the monotonic
  // clock as read right after it: learns the rate, and corrects the clock when the write rule
  // says it is off. readMonotonic gives the time of a step's call.
  void Take(const ServerPass& pass, ClockOffset machineOffset, const ClockControls& clock,
            const std::function<MonotonicTime()>& readMonotonic);

  // Whether it has fallen back to steps.
  bool StepsOnly() const { return stepsOnly_; }

 private:
  // Whether the clock moves as what was set says it must: the movement expected of it over a
  // window of passes, from the rate set and the slews under way, beside the movement seen.
  struct Follow {
    std::optional<MonotonicTime> start;
    ClockOffset startOffset{};
    MonotonicTime last{};
    double expected = 0;   // nanoseconds
    double slewLeft = 0;   // nanoseconds
    double slewSpeed = 0;  // nanoseconds a nanosecond
    int misses = 0;
  };

  void Start(const ClockControls& clock);
  void LearnRate();
  void CheckFollow(MonotonicTime at, ClockOffset machineOffset);
  void RestartFollow(MonotonicTime at, ClockOffset machineOffset);
  void Step(ClockOffset target, ClockOffset machineOffset, ClockOffset width,
            const ClockControls& clock, const std::function<MonotonicTime()>& readMonotonic,
            MonotonicTime at);
  void Slew(ClockOffset amount, const ClockControls& clock);
  void SetRate(MonotonicTime at, ClockOffset width, const ClockControls& clock);

  ClockWriteRule rule_;
  RateLearner learner_;
  bool started_ = false;
  bool stepsOnly_ = false;
  bool steered_ = false;           // whether this program has stepped, slewed or set the rate
  std::optional<ClockRate> rate_;  // what is set: as read at the start, then as set here
  double startPpm_ = 0;            // the rate set before this program set one
  std::optional<MonotonicTime> lastRateChange_;
  std::optional<MonotonicTime> lastRefinement_;
  Follow follow_;
};
