#include "app/server_second.h"

#include <algorithm>
#include <utility>

namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;

// As many as NTP's clock filter holds.
constexpr std::size_t kTightestTicks = 8;
// Old enough ticks are dropped: the monotonic clock and the server's drift apart.
constexpr auto kTickLifetime = 16s;
// A span of a second or more places the server's time no better than one date does.
constexpr auto kLongestSpan = 1s;
// Passes under half a second pair up across a second boundary within this time.
constexpr auto kSearchTime = 2s;
// How late a server may serve its date (a text refreshed once a second, out of step).
constexpr auto kLateDate = 1s;

microseconds Micros(MonotonicTime instant) {
  return std::chrono::floor<microseconds>(instant.time_since_epoch());
}

UtcTime StartOf(int64_t second) {
  return UtcTime(std::chrono::seconds(second));
}

}  // namespace

PassKind ServerSecond::Take(const ServerPass& pass) {
  std::erase_if(ticks_, [&](const Tick& t) { return pass.arrived - t.arrived > kTickLifetime; });
  if (!searchSince_) searchSince_ = pass.arrived;
  UtcTime date = StartOf(pass.serverSecond);
  if (std::optional<ServerTimeWindow> window = WindowAt(pass.arrived)) {
    // A date later than the ticks allow: the server's clock moved on, or another backend
    // answered; the ticks no longer describe it.
    if (date > window->latest + kServerTimeMargin) Restart(pass.arrived);
  }
  if (std::optional<ServerTimeWindow> window = WindowAt(pass.sent)) {
    // Earlier than even a date served late can be: the server's clock went back.
    if (date + 1s + kLateDate < window->earliest - kServerTimeMargin) {
      Restart(pass.arrived);
      last_.reset();
      return PassKind::kBack;
    }
  }
  if (last_ && pass.serverSecond < last_->serverSecond) {
    last_.reset();  // a pass that went back pairs with none
    return PassKind::kBack;
  }
  std::optional<ServerPass> before = std::exchange(last_, pass);
  if (!before || pass.serverSecond != before->serverSecond + 1) return PassKind::kOrdinary;
  microseconds span = std::chrono::ceil<microseconds>(pass.arrived - before->sent);
  if (span >= kLongestSpan) return PassKind::kOrdinary;

  ticks_.push_back({pass.arrived, pass.serverSecond, span});
  if (ticks_.size() > kTightestTicks) {
    // The widest goes; of equal ones, the oldest.
    ticks_.erase(std::max_element(ticks_.begin(), ticks_.end(), [](const Tick& a, const Tick& b) {
      return a.span < b.span || (a.span == b.span && a.arrived > b.arrived);
    }));
  }
  searchSince_ = pass.arrived;
  // A write on a tick lands up to its span late, so one much wider than the tightest waits for
  // the next; and one whose date was served late starts its second later than the others show.
  microseconds tightest =
      std::min_element(ticks_.begin(), ticks_.end(), [](const Tick& a, const Tick& b) {
        return a.span < b.span;
      })->span;
  bool tight = span <= tightest + kServerTimeMargin;
  bool fresh = WindowAt(pass.arrived)->earliest <= date + span + kServerTimeMargin;
  return tight && fresh ? PassKind::kTick : PassKind::kOrdinary;
}

std::optional<ServerTimeWindow> ServerSecond::WindowAt(MonotonicTime instant) const {
  if (ticks_.empty()) return std::nullopt;
  // Each tick as the server's clock minus the monotonic clock, within [low, low + span].
  microseconds low = microseconds::min(), high = microseconds::min();
  for (const Tick& t : ticks_) {
    microseconds offset = StartOf(t.second).time_since_epoch() - Micros(t.arrived);
    low = std::max(low, offset);
    high = std::max(high, offset + t.span);
  }
  return ServerTimeWindow{UtcTime(Micros(instant) + low), UtcTime(Micros(instant) + high)};
}

bool ServerSecond::Searching(MonotonicTime instant) const {
  return ticks_.empty() && (!searchSince_ || instant - *searchSince_ < kSearchTime);
}

void ServerSecond::Restart(MonotonicTime instant) {
  ticks_.clear();
  searchSince_ = instant;
}
