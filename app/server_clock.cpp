#include "app/server_clock.h"

namespace {

using namespace std::chrono_literals;

// What the drift allowance has grown to at instant, counted from the monotonic clock's start:
// only differences of it matter.
ClockOffset Drift(MonotonicTime instant) {
  return instant.time_since_epoch() / 1000000 * kDriftPerMillion;
}

ClockOffset StartOf(ServerSecond second) {
  return second.time_since_epoch();
}

}  // namespace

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
  // A date further back than any lateness explains (another server, or one whose clock
  // was set back) is passed over; if its server stays, the passes before it expire.
  std::optional<ServerClockBounds> bounds = BoundsAt(pass.answered);
  if (high + kLateDate < bounds->low) {
    lastDisagreement_ = pass.answered;
    return;
  }
  if (pass.answered - reference_->answered > kBoundsSpan) reference_ = pass;
  if (pass.serverSecond > firstSecond_) advanced_ = true;

  bool highAgrees = high >= bounds->low - kAgreementMargin;
  if (low > bounds->high + kAgreementMargin) {
    // A fresher date than the upper ends allow: those were served late, and go.
    lastDisagreement_ = pass.answered;
    while (!highs_.empty() && highs_.front().key + Drift(pass.answered) < low - kAgreementMargin)
      highs_.pop_front();
  }
  if (!highAgrees) lastDisagreement_ = pass.answered;

  Bound lowBound{pass.answered, low + Drift(pass.answered)};
  while (!lows_.empty() && lows_.back().key <= lowBound.key)
    lows_.pop_back();
  lows_.push_back(lowBound);
  if (highAgrees) {
    Bound highBound{pass.answered, high - Drift(pass.answered)};
    while (!highs_.empty() && highs_.back().key >= highBound.key)
      highs_.pop_back();
    highs_.push_back(highBound);
  }
}

std::optional<ServerClockBounds> ServerClock::BoundsAt(MonotonicTime instant) const {
  if (lows_.empty()) return std::nullopt;
  ClockOffset low = lows_.front().key - Drift(instant);
  ClockOffset high = highs_.empty() ? low : std::max(low, highs_.front().key + Drift(instant));
  return ServerClockBounds{low, high, since_, advanced_, lastDisagreement_};
}

void ServerClock::Restart(const ServerPass& pass, bool disagreement) {
  if (disagreement) lastDisagreement_ = pass.answered;
  lows_.clear();
  highs_.clear();
  reference_ = pass;
  since_ = pass.sent;
  firstSecond_ = pass.serverSecond;
  advanced_ = false;
  Bound lowBound{pass.answered, StartOf(pass.serverSecond) - pass.answered.time_since_epoch() +
                                    Drift(pass.answered)};
  Bound highBound{pass.answered, StartOf(pass.serverSecond) + 1s - pass.sent.time_since_epoch() -
                                     Drift(pass.answered)};
  lows_.push_back(lowBound);
  highs_.push_back(highBound);
}

void ServerClock::Expire(MonotonicTime instant) {
  while (!lows_.empty() && instant - lows_.front().at > kBoundsSpan)
    lows_.pop_front();
  while (!highs_.empty() && instant - highs_.front().at > kBoundsSpan)
    highs_.pop_front();
}
