// How fast the server's clock runs against the monotonic clock, learned over minutes from
// where the passes put the server's offset. It keeps bounds of its own: at first for a few
// seconds only, widened for any rate a crystal may have, so that they hold whatever the rate
// is; then, as the rate becomes known, carried at it with an allowance of three standard
// errors, and kept longer, as long as the allowance keeps their widening small. The middle of
// those bounds is taken once a second while the server serves fresh dates, and a line fitted
// through the middles of the last minutes gives the rate.
#pragma once

#include <deque>
#include <optional>

#include "app/server_clock.h"

// The server's offset from the monotonic clock where the fitted line puts it, and the
// standard error of that.
struct OffsetEstimate {
  ClockOffset offset;
  ClockOffset error;
};

// The rate, and its standard error.
struct LearnedRate {
  double ppm = 0;
  double errorPpm = 0;
  std::chrono::seconds over{0};  // the span of the samples it rests on
};

// The learner's bounds: kept this long at first, widened for a rate this far off; later kept
// as long as they widen by no more than kLearnerWidening, within kBoundsSpan.
inline constexpr std::chrono::seconds kLearnerSpan{4};
inline constexpr double kMostCrystalPpm = 500;
inline constexpr std::chrono::milliseconds kLearnerWidening{2};
// The bounds are never carried with less allowance than this: the crystal's rate wanders with
// the machine's temperature.
inline constexpr double kLeastAllowancePpm = 5;

// The allowance a learned rate is carried with: three standard errors, and the least.
double AllowanceFor(const LearnedRate& rate);
// The middles of this long are fitted; a longer span would follow a rate that wanders with
// the machine's temperature too slowly.
inline constexpr std::chrono::minutes kRateWindow{15};

class RateLearner {
 public:
  // Takes the next pass.
  void Take(const ServerPass& pass);

  // The rate, once the samples span a little while; nothing before.
  const std::optional<LearnedRate>& Rate() const { return rate_; }

  // Where the line through the middles puts the server's offset at instant, while samples
  // still come (the server serves fresh dates); nothing without a rate. Averaged over
  // minutes, it is nearer the server's clock than the middle of any one pass's bounds.
  std::optional<OffsetEstimate> OffsetAt(MonotonicTime instant) const;

 private:
  struct Sample {
    double seconds;    // since the first sample kept
    double offset;     // the bounds' middle, in nanoseconds from the first sample's
    double halfWidth;  // in nanoseconds
  };
  struct Fit {
    double slope;  // nanoseconds per second: parts per thousand million
    double slopeError;
    double intercept;
    double meanSeconds;  // where the line's own error is least
    double meanError;    // its error there
  };

  std::optional<Fit> Line() const;
  // The rate line gives, once the samples are enough.
  std::optional<LearnedRate> Estimate(const Fit& line) const;
  void Clear();

  ServerClock bounds_{kLearnerSpan, OffsetRate{0, kMostCrystalPpm}};
  std::deque<Sample> samples_;
  std::optional<MonotonicTime> origin_;
  ClockOffset originOffset_{};
  std::optional<MonotonicTime> lastSample_;
  MonotonicTime since_{};
  std::optional<LearnedRate> rate_;  // fitted as each sample comes
  std::optional<Fit> fit_;
};
