#include "app/rate_learner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "app/clock_write_rule.h"

namespace {

using namespace std::chrono_literals;

// Samples are taken only from bounds that have settled this long with no disagreement this
// recent: a server that serves a late date now and then, or backends out of step, change
// dates where the dates were late, not where the server's clock ticked.
constexpr auto kSettled = kLearnerSpan;
constexpr auto kQuiet = kDistrustTime;
// Samples come at each of the server's ticks: the line is used while the last is at most
// two of them old.
constexpr auto kSampleEvery = 1s;
// So few samples, over so short a span, give no rate yet.
constexpr size_t kFewestSamples = 20;
constexpr auto kShortestSpan = 20s;
// Where a pass's read lies. Its two legs are taken to be alike, each lasting at least half the
// shortest pass kept and at most that plus the median pass's excess over it (as far above
// the shortest as a pass usually reaches, were the legs' spread even): so a pass was read
// evenly within the part of it both legs allow. A share of the passes is read anywhere
// within them (a leg held up by a burst of traffic), and a sliver up to a second around them,
// so that no line is ruled out by a single pass and the fit can always move. A pass longer
// than the legs allow was held up on one leg or the other, which nothing tells: it only
// bounds the line, as its ends do, and does not say where within it the read lay.
constexpr double kUnusualShare = 0.1;
constexpr double kStrayShare = 1e-4;
constexpr double kStrayReach = 1;
// The standard errors read off the fit's curvature are widened by this much: the legs'
// spread is itself only estimated, and on links with a long tail the line lay up to this
// much further from the truth than they say.
constexpr double kErrorScale = 1.5;
constexpr int kMostIterations = 30;

double Seconds(std::chrono::nanoseconds duration) {
  return std::chrono::duration<double>(duration).count();
}

// Where within a pass its date was read: a mixture of spans, by the share of each, the read
// lying evenly within each; a span that is a single instant is a step with no spread.
struct ReadPlace {
  std::array<double, 3> low, high, share;

  // The chance the read came before z, and its density there.
  std::pair<double, double> Before(double z) const {
    double chance = 0, density = 0;
    for (size_t i = 0; i < low.size(); ++i) {
      if (z >= high[i]) {
        chance += share[i];
      } else if (z > low[i]) {
        chance += share[i] * (z - low[i]) / (high[i] - low[i]);
        density += share[i] / (high[i] - low[i]);
      }
    }
    return {chance, density};
  }
};

// A pass's read, as seen from the tick before it (whether it came after) and from the next
// (whether it came before): the same place for a pass of usual length, its ends for one
// held up.
struct PassReads {
  ReadPlace fromTick;
  ReadPlace fromNextTick;
};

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
  std::optional<ServerPass> before = std::exchange(previous_, pass);
  if (!before || pass.serverSecond <= before->serverSecond || before->answered < since_) return;
  if (!bounds->advanced || pass.answered - bounds->since < kSettled) return;
  if (bounds->lastDisagreement && pass.answered - *bounds->lastDisagreement < kQuiet) return;
  // The date changed between the two passes: the tick lies between their reads.
  if (!lastSample_ || *lastSample_ != before->answered) Keep(*before);
  Keep(pass);

  while (samples_.back().answered - samples_.front().answered >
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

void RateLearner::Keep(const ServerPass& pass) {
  if (!origin_) {
    origin_ = pass.sent;
    originSecond_ = pass.serverSecond;
  }
  Sample sample{Seconds(pass.sent - *origin_), Seconds(pass.answered - *origin_),
                static_cast<double>((pass.serverSecond - originSecond_).count())};
  // A pass far off the line of those before it (a server whose clock was set, another server
  // behind the same name) begins a new line.
  if (fit_) {
    double middle = (sample.sent + sample.answered) / 2 - fit_->meanSeconds;
    double offset = fit_->offset + fit_->slope * middle;
    double margin = 4 * (fit_->offsetError + fit_->slopeError * std::abs(middle)) + 1e-3;
    if (offset < sample.second - sample.answered - margin ||
        offset > sample.second + 1 - sample.sent + margin) {
      Clear();
      return Keep(pass);
    }
  }
  samples_.push_back(sample);
  lastSample_ = pass.answered;
}

double AllowanceFor(const LearnedRate& rate) {
  return std::clamp(3 * rate.errorPpm + kLeastAllowancePpm, kLeastAllowancePpm, kMostCrystalPpm);
}

std::optional<OffsetEstimate> RateLearner::OffsetAt(MonotonicTime instant) const {
  if (!fit_ || !lastSample_ || instant - *lastSample_ > 2 * kSampleEvery) return std::nullopt;
  double since = Seconds(instant - *origin_) - fit_->meanSeconds;
  double offset = fit_->offset + fit_->slope * since;
  double spread = fit_->slopeError * since;
  double error = std::sqrt(fit_->offsetError * fit_->offsetError + spread * spread);
  return OffsetEstimate{OriginOffset() + ClockOffset(std::llround(offset * 1e9)),
                        ClockOffset(std::llround(error * 1e9))};
}

std::optional<LearnedRate> RateLearner::Estimate(const Fit& line) const {
  double span = samples_.back().answered - samples_.front().answered;
  if (samples_.size() < kFewestSamples ||
      span < std::chrono::duration<double>(kShortestSpan).count())
    return std::nullopt;
  return LearnedRate{line.slope * 1e6, line.slopeError * 1e6,
                     std::chrono::seconds(static_cast<int64_t>(span))};
}

// The line under which the kept passes' dates were most likely, by Newton's method on its
// log-likelihood, from the last line or, at first, from the bounds.
std::optional<RateLearner::Fit> RateLearner::Line() const {
  if (samples_.size() < 3) return std::nullopt;
  std::vector<double> durations;
  double meanSeconds = 0;
  for (const Sample& s : samples_) {
    durations.push_back(s.answered - s.sent);
    meanSeconds += (s.sent + s.answered) / 2;
  }
  meanSeconds /= static_cast<double>(samples_.size());
  auto quantile = [&](double share) {
    auto at = durations.begin() + static_cast<ptrdiff_t>(share * double(durations.size() - 1));
    std::nth_element(durations.begin(), at, durations.end());
    return *at;
  };
  double shortest = quantile(0), median = quantile(0.5);
  double leg = shortest / 2, legSpread = median - shortest;

  std::vector<PassReads> reads;
  for (const Sample& s : samples_) {
    double duration = s.answered - s.sent;
    std::array<double, 3> share{1 - kUnusualShare - kStrayShare, kUnusualShare, kStrayShare};
    ReadPlace place{
        {s.sent + std::max(leg, duration - leg - legSpread), s.sent, s.sent - kStrayReach},
        {s.sent + std::min(leg + legSpread, duration - leg), s.answered, s.answered + kStrayReach},
        share};
    if (duration <= shortest + 2 * legSpread) {
      reads.push_back({place, place});
      continue;
    }
    share = {1 - kStrayShare, 0, kStrayShare};
    reads.push_back({{{s.answered, s.sent, s.sent - kStrayReach},
                      {s.answered, s.answered, s.answered + kStrayReach},
                      share},
                     {{s.sent, s.sent, s.sent - kStrayReach},
                      {s.sent, s.answered, s.answered + kStrayReach},
                      share}});
  }

  // The log-likelihood of the line (offset, slope), its gradient and its information.
  struct Value {
    double log = 0;
    std::array<double, 2> gradient{};
    std::array<double, 3> information{};  // (offset, offset), (offset, slope), (slope, slope)
  };
  auto evaluate = [&](double offset, double slope) -> std::optional<Value> {
    Value v;
    for (size_t i = 0; i < samples_.size(); ++i) {
      const Sample& s = samples_[i];
      double middle = (s.sent + s.answered) / 2 - meanSeconds;
      // Where the server's clock showed the date's second, and the next, on the monotonic
      // clock: the read lies between them.
      double tick = s.second - offset - slope * middle;
      auto [before, density] = reads[i].fromTick.Before(tick);
      auto [beforeNext, densityNext] = reads[i].fromNextTick.Before(tick + 1);
      double chance = beforeNext - before;
      if (chance <= 0) return std::nullopt;
      v.log += std::log(chance);
      double d = (density - densityNext) / chance;  // by offset; by slope, times middle
      v.gradient[0] += d;
      v.gradient[1] += d * middle;
      v.information[0] += d * d;
      v.information[1] += d * d * middle;
      v.information[2] += d * d * middle * middle;
    }
    return v;
  };

  double offset, slope;
  if (fit_) {
    slope = fit_->slope;
    offset = fit_->offset + fit_->slope * (meanSeconds - fit_->meanSeconds);
  } else {
    std::optional<ServerClockBounds> bounds = bounds_.BoundsAt(*lastSample_);
    slope = bounds_.Rate().ppm * 1e-6;
    double middle = Seconds(bounds->low + (bounds->high - bounds->low) / 2 - OriginOffset());
    offset = middle - slope * (Seconds(*lastSample_ - *origin_) - meanSeconds);
  }
  // The inverse of the information, where it has one: (offset, offset), (offset, slope),
  // (slope, slope) of the line's covariance.
  auto covariance = [](const Value& v) -> std::optional<std::array<double, 3>> {
    auto [a, b, c] = v.information;
    double det = a * c - b * b;
    if (!(det > 0)) return std::nullopt;
    return std::array<double, 3>{c / det, -b / det, a / det};
  };

  std::optional<Value> value = evaluate(offset, slope);
  if (!value) return std::nullopt;
  for (int i = 0; i < kMostIterations; ++i) {
    std::optional<std::array<double, 3>> cov = covariance(*value);
    if (!cov) return std::nullopt;
    double stepOffset = (*cov)[0] * value->gradient[0] + (*cov)[1] * value->gradient[1];
    double stepSlope = (*cov)[1] * value->gradient[0] + (*cov)[2] * value->gradient[1];
    double scale = 1;
    std::optional<Value> next;
    for (; scale > 1e-6; scale /= 2) {
      next = evaluate(offset + scale * stepOffset, slope + scale * stepSlope);
      if (next && next->log >= value->log) break;
    }
    if (scale <= 1e-6) break;
    offset += scale * stepOffset;
    slope += scale * stepSlope;
    value = next;
    if (std::abs(scale * stepOffset) < 1e-9 && std::abs(scale * stepSlope) < 1e-12) break;
  }
  std::optional<std::array<double, 3>> cov = covariance(*value);
  if (!cov) return std::nullopt;
  return Fit{slope, kErrorScale * std::sqrt((*cov)[2]), offset, meanSeconds,
             kErrorScale * std::sqrt((*cov)[0])};
}

void RateLearner::Clear() {
  samples_.clear();
  rate_.reset();
  fit_.reset();
  bounds_.SetRate({0, kMostCrystalPpm}, kLearnerSpan);
  origin_.reset();
  lastSample_.reset();
}
