#include "app/clock_steering.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/program_texts.h"

namespace {

using namespace std::chrono_literals;

// The clock's movement is checked over windows this long; it fails to follow when it misses
// what was asked of it by more than the reading's own error and a quarter of what was asked,
// in two windows running.
constexpr auto kFollowWindow = 20s;
constexpr auto kFollowSlack = 250us;
constexpr double kFollowShare = 0.25;
constexpr int kFollowMisses = 2;
// How far the middle of the bounds wanders from pass to pass on a fast link.
constexpr auto kMiddleWander = 2ms;

double Nanoseconds(ClockOffset offset) {
  return static_cast<double>(offset.count());
}

double Seconds(ClockOffset offset) {
  return std::chrono::duration<double>(offset).count();
}

double Milliseconds(ClockOffset offset) {
  return std::chrono::duration<double, std::milli>(offset).count();
}

Text Line(const char* format, auto... values) {
  char line[160];
  std::snprintf(line, sizeof line, format, values...);
  return Text(line);
}

// Whether the server has long served only fresh dates: its upper ends can be trusted.
bool Quiet(const ServerClockBounds& bounds, MonotonicTime at) {
  if (bounds.lastDisagreement && at - *bounds.lastDisagreement < kDistrustTime) return false;
  return at - bounds.since >= kTrustTime;
}

}  // namespace

void ClockSteering::Take(const ServerPass& pass, ClockOffset machineOffset,
                         const ClockControls& clock,
                         const std::function<MonotonicTime()>& readMonotonic) {
  if (!started_) Start(clock);
  learner_.Take(pass);
  LearnRate();
  if (!stepsOnly_) CheckFollow(pass.answered, machineOffset);

  std::optional<ClockOffset> target =
      rule_.Decide(pass, machineOffset, stepsOnly_ ? ClockOffset(kStepMargin) : kSlewMargin);
  std::optional<ServerClockBounds> bounds = rule_.Bounds(pass.answered);
  ClockOffset width = bounds ? bounds->high - bounds->low : ClockOffset{};
  if (target && (stepsOnly_ || std::chrono::abs(*target - machineOffset) > kStepThreshold)) {
    Step(*target, machineOffset, width, clock, readMonotonic, pass.answered);
  } else if (!stepsOnly_) {
    // Slews aim where the line through minutes of passes puts the server's clock, where it
    // lies within the bounds: nearer than their middle.
    std::optional<OffsetEstimate> estimate = learner_.OffsetAt(pass.answered);
    bool usable =
        estimate && bounds && estimate->offset >= bounds->low && estimate->offset <= bounds->high;
    if (target) {
      Slew((usable ? estimate->offset : *target) - machineOffset, clock);
    } else if (bounds && Quiet(*bounds, pass.answered) &&
               (!lastRefinement_ || pass.answered - *lastRefinement_ >= kRewriteGuard)) {
      // A clock inside the bounds is brought to that line too: one this program has corrected
      // is kept on it, the best it knows of the server's clock; one it has not is left alone
      // unless it surely lies off it. Before there is a line, a clock is brought to the
      // middle once it lies off it by a quarter of the bounds' width and by more than the
      // middle wanders.
      ClockOffset aim = usable ? estimate->offset : bounds->low + width / 2;
      ClockOffset least = !usable    ? std::max(ClockOffset(kMiddleWander), width / 4)
                          : steered_ ? ClockOffset(kLineMargin)
                                     : std::max(ClockOffset(kLineMargin), 3 * estimate->error);
      if (std::chrono::abs(aim - machineOffset) > least) {
        lastRefinement_ = pass.answered;
        Slew(aim - machineOffset, clock);
      }
    }
  }
  if (!stepsOnly_) SetRate(pass.answered, width, clock);
}

void ClockSteering::Start(const ClockControls& clock) {
  started_ = true;
  rate_ = clock.readRate();
  if (!rate_) {
    stepsOnly_ = true;
    return;
  }
  startPpm_ = rate_->ppm;
  // The rate the clock is set to is the best first guess at the server's: a time service
  // may have set it, or an earlier run of this program.
  rule_.SetRate({rate_->ppm, rule_.Rate().allowancePpm});
}

// The bounds are carried at the learned rate, with an allowance of three standard errors,
// once the learning is better than what they are carried with; at once when it surely shows
// them outrun.
void ClockSteering::LearnRate() {
  const std::optional<LearnedRate>& learned = learner_.Rate();
  if (!learned) return;
  double allowance = AllowanceFor(*learned);
  const OffsetRate& carried = rule_.Rate();
  bool outrun =
      std::abs(learned->ppm - carried.ppm) - 3 * learned->errorPpm > carried.allowancePpm / 2;
  if (outrun || allowance < carried.allowancePpm / 1.5) rule_.SetRate({learned->ppm, allowance});
}

void ClockSteering::RestartFollow(MonotonicTime at, ClockOffset machineOffset) {
  follow_.start = at;
  follow_.startOffset = machineOffset;
  follow_.last = at;
  follow_.expected = 0;
}

void ClockSteering::CheckFollow(MonotonicTime at, ClockOffset machineOffset) {
  if (!follow_.start) return RestartFollow(at, machineOffset);
  // What the rate set and the slew under way move the clock by since the last pass.
  double elapsed = Nanoseconds(at - follow_.last);
  follow_.expected += rate_->ppm * 1e-6 * elapsed;
  double slewed = std::min(std::abs(follow_.slewLeft), follow_.slewSpeed * elapsed);
  slewed = std::copysign(slewed, follow_.slewLeft);
  follow_.expected += slewed;
  follow_.slewLeft -= slewed;
  follow_.last = at;
  if (at - *follow_.start < kFollowWindow) return;

  // What was asked beyond what the clock did before anything was set, and what it did.
  double asked = follow_.expected - startPpm_ * 1e-6 * Nanoseconds(at - *follow_.start);
  double seen = Nanoseconds(machineOffset - follow_.startOffset);
  bool missed = std::abs(seen - follow_.expected) >
                Nanoseconds(kFollowSlack) + kFollowShare * std::abs(asked);
  follow_.misses = missed ? follow_.misses + 1 : 0;
  RestartFollow(at, machineOffset);
  // The platform takes what is set and changes nothing (Wine): only steps move the clock.
  if (follow_.misses >= kFollowMisses) stepsOnly_ = true;
}

void ClockSteering::Step(ClockOffset target, ClockOffset machineOffset, ClockOffset width,
                         const ClockControls& clock,
                         const std::function<MonotonicTime()>& readMonotonic, MonotonicTime at) {
  // A slew still under way would carry the clock on past the step.
  if (follow_.slewLeft != 0) {
    clock.slew(ClockOffset::zero());
    follow_.slewLeft = 0;
  }
  // The instant is worked out right before the call, so that it is the server's time then.
  if (!clock.step(InstantAt(readMonotonic(), target))) return;
  steered_ = true;
  clock.note(Line(kClockStepFormat, Seconds(target - machineOffset), Milliseconds(width)));
  RestartFollow(at, target);
}

void ClockSteering::Slew(ClockOffset amount, const ClockControls& clock) {
  if (!clock.slew(amount)) {
    stepsOnly_ = true;
    return;
  }
  steered_ = true;
  ClockOffset duration = clock.slewDuration(amount);
  follow_.slewLeft = Nanoseconds(amount);
  follow_.slewSpeed =
      duration > ClockOffset::zero() ? std::abs(follow_.slewLeft) / Nanoseconds(duration) : 0;
}

void ClockSteering::SetRate(MonotonicTime at, ClockOffset width, const ClockControls& clock) {
  const std::optional<LearnedRate>& learned = learner_.Rate();
  if (!learned || learned->over < kRateAfter) return;
  if (lastRateChange_ && at - *lastRateChange_ < kRateEvery) return;
  // The rate of a clock this program has not corrected is changed only where the passes
  // surely show it wrong; that of one it has follows what is learned.
  double least = std::max(kLeastRateChangePpm, rate_->resolutionPpm / 2 * 1.01);
  if (!steered_) least = std::max(least, 3 * learned->errorPpm);
  if (std::abs(learned->ppm - rate_->ppm) <= least) return;
  lastRateChange_ = at;
  // Another program (a time service) has set the rate since: it is left to it.
  std::optional<ClockRate> current = clock.readRate();
  if (!current || std::abs(current->ppm - rate_->ppm) > rate_->resolutionPpm / 2 + 1e-9) {
    stepsOnly_ = true;
    return;
  }
  std::optional<ClockRate> set = clock.setRate(learned->ppm);
  if (!set) {
    stepsOnly_ = true;
    return;
  }
  if (std::abs(set->ppm - rate_->ppm) > kRateNotePpm)
    clock.note(Line(kClockRateFormat, set->ppm, rate_->ppm, Milliseconds(width)));
  rate_ = set;
  steered_ = true;
}
