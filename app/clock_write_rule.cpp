#include "app/clock_write_rule.h"

#include "app/source_date.h"

namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;

// The Date: header cuts the server's clock to the second.
constexpr auto kDateResolution = 1s;
// A clock written on a tick is left this long unless it is off by more than a date can tell.
constexpr auto kRewriteGuard = 60s;

}  // namespace

std::optional<int64_t> ClockWriteRule::Decide(const ServerPass& pass,
                                              std::chrono::system_clock::time_point machineClock) {
  if (pass.serverSecond < kSourceDate) return std::nullopt;
  PassKind kind = server_.Take(pass);
  if (kind == PassKind::kBack) return std::nullopt;
  UtcTime machine = std::chrono::floor<microseconds>(machineClock);
  UtcTime date{std::chrono::seconds(pass.serverSecond)};
  // What one date tells: the clock is off by more than its second and the round trip.
  microseconds farOff = kDateResolution + std::chrono::ceil<microseconds>(pass.arrived - pass.sent);

  if (std::optional<ServerTimeWindow> window = server_.WindowAt(pass.arrived)) {
    bool guarded = lastTickWrite_ && pass.arrived - *lastTickWrite_ < kRewriteGuard;
    // Behind the window the clock is surely behind, as a date is never early. Ahead of it,
    // a date served late could be what is behind, so only the far-off rule moves it back.
    bool behind = window->earliest - machine > (guarded ? farOff : kServerTimeMargin);
    bool ahead = machine - window->latest > farOff;
    if (kind != PassKind::kTick || !(behind || ahead)) return std::nullopt;
    lastTickWrite_ = pass.arrived;
    return pass.serverSecond;
  }
  if (server_.Searching(pass.arrived)) return std::nullopt;
  microseconds off = machine > date ? machine - date : date - machine;
  if (off > farOff) return pass.serverSecond;
  return std::nullopt;
}
