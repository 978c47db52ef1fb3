#include "app/rate_learner.h"

#include <algorithm>
#include <cmath>

#include "app/clock_write_rule.h"

namespace {

using namespace std::chrono_literals;

// Samples are taken this often, and only from bounds that have settled this long with no
// disagreement this recent: a server that serves a late date now and then, or backends out of
// step, put the middles where the dates were late, not where the server's clock is.
constexpr auto kSampleEvery = 1s;
constexpr auto kSettled = kLearnerSpan;
constexpr auto kQuiet = kDistrustTime;
// Bounds wider than this say too little to be worth a sample.
constexpr auto kWidestSample = 200ms;
// So few samples, over so short a span, give no rate yet.
constexpr size_t kFewestSamples = 20;
constexpr auto kShortestSpan = 20s;
// The middles of bounds kept for a span of seconds move together from second to second: only
// one sample in a span is independent, and the fit's own error is made the square root of
// the span (in samples) wider for it.
constexpr double kLeastScatter = 0.01;

double Nanoseconds(ClockOffset offset) {
  return static_cast<double>(offset.count());
}

}  // namespace

void RateLearner::Take(const ServerPass& pass) {
  bounds_.Take(pass);
  std::optional<ServerClockBounds> bounds = bounds_.BoundsAt(pass.answered);
  // Bounds that started again (a date that stood still, a sleep, another server's clock)
  // begin a new line.
  if (bounds->since != since_) {
    since_ = bounds->since;
    Clear();
  }
  if (lastSample_ && pass.answered - *lastSample_ < kSampleEvery) return;
  if (!bounds->advanced || pass.answered - bounds->since < kSettled) return;
  if (bounds->lastDisagreement && pass.answered - *bounds->lastDisagreement < kQuiet) return;
  if (bounds->high - bounds->low > kWidestSample) return;
  lastSample_ = pass.answered;

  if (!origin_) {
    origin_ = pass.answered;
    originOffset_ = bounds->low + (bounds->high - bounds->low) / 2;
  }
  Sample sample{std::chrono::duration<double>(pass.answered - *origin_).count(),
                Nanoseconds(bounds->low + (bounds->high - bounds->low) / 2 - originOffset_),
                std::max(Nanoseconds(bounds->high - bounds->low) / 2, 1000.0)};
  // A middle far off the line of those before it (a server whose clock was set, another
  // server behind the same name) begins a new line.
  if (std::optional<Fit> line = Line()) {
    double predicted = line->intercept + line->slope * sample.seconds;
    double spread = line->slopeError * (sample.seconds - samples_.front().seconds);
    if (std::abs(sample.offset - predicted) > 4 * (sample.halfWidth + spread) + 1e6) {
      Clear();
      lastSample_ = pass.answered;
      origin_ = pass.answered;
      originOffset_ = bounds->low + (bounds->high - bounds->low) / 2;
      sample = {0, 0, sample.halfWidth};
    }
  }
  samples_.push_back(sample);
  while (samples_.back().seconds - samples_.front().seconds >
         std::chrono::duration<double>(kRateWindow).count())
    samples_.pop_front();
  std::optional<Fit> line = Line();
  rate_ = line ? Estimate(*line) : std::nullopt;
  fit_ = rate_ ? line : std::nullopt;
  if (rate_) {
    double allowance = AllowanceFor(*rate_);
    auto span = std::chrono::seconds(static_cast<int64_t>(
        std::chrono::duration<double>(kLearnerWidening).count() * 1e6 / allowance));
    bounds_.SetRate({rate_->ppm, allowance},
                    std::clamp<std::chrono::seconds>(span, kLearnerSpan, kBoundsSpan));
  }
}

double AllowanceFor(const LearnedRate& rate) {
  return std::clamp(3 * rate.errorPpm + kLeastAllowancePpm, kLeastAllowancePpm, kMostCrystalPpm);
}

std::optional<OffsetEstimate> RateLearner::OffsetAt(MonotonicTime instant) const {
  if (!fit_ || !lastSample_ || instant - *lastSample_ > 2 * kSampleEvery) return std::nullopt;
  double seconds = std::chrono::duration<double>(instant - *origin_).count();
  double offset = fit_->intercept + fit_->slope * seconds;
  double spread = fit_->slopeError * (seconds - fit_->meanSeconds);
  double error = std::sqrt(fit_->meanError * fit_->meanError + spread * spread);
  return OffsetEstimate{originOffset_ + ClockOffset(std::llround(offset)),
                        ClockOffset(std::llround(error))};
}

std::optional<LearnedRate> RateLearner::Estimate(const Fit& line) const {
  if (samples_.size() < kFewestSamples || samples_.back().seconds - samples_.front().seconds <
                                              std::chrono::duration<double>(kShortestSpan).count())
    return std::nullopt;
  // The server's offset gains slope nanoseconds a second: slope / 1000 parts per million.
  return LearnedRate{line.slope / 1000, line.slopeError / 1000,
                     std::chrono::seconds(
                         static_cast<int64_t>(samples_.back().seconds - samples_.front().seconds))};
}

// Weighted least squares, each middle weighed by how narrow its bounds were.
std::optional<RateLearner::Fit> RateLearner::Line() const {
  if (samples_.size() < 3) return std::nullopt;
  double sumW = 0, sumT = 0, sumY = 0;
  for (const Sample& s : samples_) {
    double w = 1 / (s.halfWidth * s.halfWidth);
    sumW += w;
    sumT += w * s.seconds;
    sumY += w * s.offset;
  }
  double meanT = sumT / sumW, meanY = sumY / sumW;
  double stt = 0, sty = 0;
  for (const Sample& s : samples_) {
    double w = 1 / (s.halfWidth * s.halfWidth);
    stt += w * (s.seconds - meanT) * (s.seconds - meanT);
    sty += w * (s.seconds - meanT) * (s.offset - meanY);
  }
  if (stt <= 0) return std::nullopt;
  double slope = sty / stt;
  double residuals = 0;
  for (const Sample& s : samples_) {
    double r = s.offset - (meanY + slope * (s.seconds - meanT));
    residuals += r * r / (s.halfWidth * s.halfWidth);
  }
  // The middles' own scatter sets the error: a half-width only bounds it, and the middle of
  // bounds set by the passes that fell best lies far nearer the server's clock than their
  // ends. A scatter below a tenth of the half-widths is taken as luck.
  double scale = std::max(residuals / static_cast<double>(samples_.size() - 2), kLeastScatter);
  double correlation = std::sqrt(std::chrono::duration<double>(bounds_.Span()) /
                                 std::chrono::duration<double>(kSampleEvery));
  double slopeError = correlation * std::sqrt(scale / stt);
  double meanError = correlation * std::sqrt(scale / sumW);
  return Fit{slope, slopeError, meanY - slope * meanT, meanT, meanError};
}

void RateLearner::Clear() {
  samples_.clear();
  rate_.reset();
  fit_.reset();
  bounds_.SetRate({0, kMostCrystalPpm}, kLearnerSpan);
  origin_.reset();
  lastSample_.reset();
}
