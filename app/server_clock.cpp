#include "app/server_clock.h"

#include <cmath>
#include <vector>

namespace {

using namespace std::chrono_literals;

ClockOffset StartOf(ServerSecond second) {
  return second.time_since_epoch();
}

}  // namespace

ClockOffset ServerClock::Slope(MonotonicTime instant, bool lower) const {
  double ppm = rate_.ppm + (lower ? -rate_.allowancePpm : rate_.allowancePpm);
  return ClockOffset(
      std::llround(static_cast<double>(instant.time_since_epoch().count()) * ppm / 1e6));
}

ServerClock::Bound ServerClock::LowBound(MonotonicTime at, ClockOffset end) const {
  return {at, end, end - Slope(at, true)};
}

ServerClock::Bound ServerClock::HighBound(MonotonicTime at, ClockOffset end) const {
  return {at, end, end - Slope(at, false)};
}

void ServerClock::PushLow(const Bound& bound) {
  while (!lows_.empty() && lows_.back().key <= bound.key)
    lows_.pop_back();
  lows_.push_back(bound);
}

void ServerClock::PushHigh(const Bound& bound) {
  while (!highs_.empty() && highs_.back().key >= bound.key)
    highs_.pop_back();
  highs_.push_back(bound);
}

void ServerClock::Take(const ServerPass& pass) {
  ClockOffset low = StartOf(pass.serverSecond) - pass.answered.time_since_epoch();
  ClockOffset high = StartOf(pass.serverSecond) + 1s - pass.sent.time_since_epoch();
  Expire(pass.answered);
  if (lows_.empty()) return Restart(pass, false);
  // Between the reference's answer and this send the server's clock ran on; even a date
  // served as late as dates come names a second no further back than that allows. A date
  // that stood still is no clock: what was kept from it goes.
  auto advanced = pass.serverSecond - reference_->serverSecond;
  if (advanced >= -kLateDate && advanced < pass.sent - reference_->answered - 1s - kLateDate)
    return Restart(pass, true);
  std::optional<ServerClockBounds> bounds = BoundsAt(pass.answered);
  // A date further back than any lateness explains (another server, or one whose clock
  // was set back) is passed over; if its server stays, the passes before it expire.
  if (high + kLateDate < bounds->low) {
    lastDisagreement_ = pass.answered;
    return;
  }
  // One further ahead than any lateness explains: the monotonic clock stood still while the
  // server's ran on (the machine slept), or the server's clock was set forward. The bounds
  // start again from it.
  if (low > bounds->high + kLateDate) return Restart(pass, false);
  if (pass.answered - reference_->answered > span_) reference_ = pass;
  if (pass.serverSecond > firstSecond_) advanced_ = true;

  bool highAgrees = high >= bounds->low - kAgreementMargin;
  if (low > bounds->high + kAgreementMargin) {
    // A fresher date than the upper ends allow: those were served late, and go.
    lastDisagreement_ = pass.answered;
    while (!highs_.empty() &&
           highs_.front().key + Slope(pass.answered, false) < low - kAgreementMargin)
      highs_.pop_front();
  }
  if (!highAgrees) lastDisagreement_ = pass.answered;

  PushLow(LowBound(pass.answered, low));
  if (highAgrees) PushHigh(HighBound(pass.answered, high));
}

std::optional<ServerClockBounds> ServerClock::BoundsAt(MonotonicTime instant) const {
  if (lows_.empty()) return std::nullopt;
  ClockOffset low = lows_.front().key + Slope(instant, true);
  ClockOffset high =
      highs_.empty() ? low : std::max(low, highs_.front().key + Slope(instant, false));
  return ServerClockBounds{low, high, since_, advanced_, lastDisagreement_};
}

void ServerClock::SetRate(OffsetRate rate, std::chrono::seconds span) {
  if (std::abs(rate.ppm - rate_.ppm) > rate_.allowancePpm) lastDisagreement_.reset();
  rate_ = rate;
  span_ = span;
  std::vector<Bound> lows(lows_.begin(), lows_.end()), highs(highs_.begin(), highs_.end());
  lows_.clear();
  highs_.clear();
  for (const Bound& bound : lows)
    PushLow(LowBound(bound.at, bound.end));
  for (const Bound& bound : highs)
    PushHigh(HighBound(bound.at, bound.end));
}

void ServerClock::Restart(const ServerPass& pass, bool disagreement) {
  if (disagreement) lastDisagreement_ = pass.answered;
  lows_.clear();
  highs_.clear();
  reference_ = pass;
  since_ = pass.sent;
  firstSecond_ = pass.serverSecond;
  advanced_ = false;
  lows_.push_back(
      LowBound(pass.answered, StartOf(pass.serverSecond) - pass.answered.time_since_epoch()));
  highs_.push_back(
      HighBound(pass.answered, StartOf(pass.serverSecond) + 1s - pass.sent.time_since_epoch()));
}

void ServerClock::Expire(MonotonicTime instant) {
  while (!lows_.empty() && instant - lows_.front().at > span_)
    lows_.pop_front();
  while (!highs_.empty() && instant - highs_.front().at > span_)
    highs_.pop_front();
}
