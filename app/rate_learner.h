// How fast the server's clock runs against the monotonic clock, learned over minutes from the
// passes that fall beside the server's ticks. The tick of a second lies between the moments
// the server read its clock for the pass before the date changed and for the pass after, and
// each of those moments lies inside its pass, where the pass's duration says: the line the
// server's offset follows is the one under which the dates changed where they did most
// likely. The reads' place inside the passes is sharp at its edges where averaging middles is
// not, so the line comes out about twice as sure as a line through the middles of bounds.
//
// It keeps bounds of its own, to know when the passes serve fresh dates that advance: at first
// for a few seconds only, widened for any rate a crystal may have, so that they hold whatever
// the rate is; then, as the rate becomes known, carried at it with an allowance of three
// standard errors, and kept longer, as long as the allowance keeps their widening small.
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
// The passes of this long are fitted; a longer span would follow a rate that wanders with
// the machine's temperature too slowly.
inline constexpr std::chrono::minutes kRateWindow{15};

class RateLearner {
 public:
  // Takes the next pass.
  void Take(const ServerPass& pass);

  // The rate, once the samples span a little while; nothing before.
  const std::optional<LearnedRate>& Rate() const { return rate_; }

  // Where the line puts the server's offset at instant, while samples still come (the server
  // serves fresh dates); nothing without a rate. Fitted over minutes, it is nearer the
  // server's clock than the middle of any one pass's bounds.
  std::optional<OffsetEstimate> OffsetAt(MonotonicTime instant) const;

 private:
  // A pass beside a tick, in seconds from the origin: the monotonic clock's for the ends, the
  // server's for the date.
  struct Sample {
    double sent;
    double answered;
    double second;
  };
  // The server's offset, in seconds from the origin's, is offset + slope * (t - meanSeconds)
  // at t seconds of the monotonic clock from the origin.
  struct Fit {
    double slope;  // seconds gained a second
    double slopeError;
    double offset;
    double meanSeconds;
    double offsetError;  // the line's error at meanSeconds, where it is least
  };

  void Keep(const ServerPass& pass);
  // The server's offset from the monotonic clock at the origin's second and instant, which
  // samples and fits count from.
  ClockOffset OriginOffset() const {
    return originSecond_.time_since_epoch() - origin_->time_since_epoch();
  }
  std::optional<Fit> Line() const;
  // The rate line gives, once the samples are enough.
  std::optional<LearnedRate> Estimate(const Fit& line) const;
  void Clear();

  ServerClock bounds_{kLearnerSpan, OffsetRate{0, kMostCrystalPpm}};
  std::deque<Sample> samples_;
  std::optional<ServerPass> previous_;   // the pass before, which may lie beside a tick
  std::optional<MonotonicTime> origin_;  // the monotonic instant samples are counted from
  ServerSecond originSecond_;            // the server's second dates are counted from
  std::optional<MonotonicTime> lastSample_;
  MonotonicTime since_{};
  std::optional<LearnedRate> rate_;  // fitted as each sample comes
  std::optional<Fit> fit_;
};
