// Where the server's second begins, found from the loop's own back-to-back passes. A Date:
// names whole seconds; when one pass's date is exactly one second after the last pass's, the
// server's clock ticked between the send of the last pass and the arrival of this one, so at
// this arrival the server's time lies in [S, S + w], S the new date and w that span.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/network_time.h"

// An instant on the UTC scale, to the microsecond: the server's clock or the machine's.
using UtcTime = std::chrono::sys_time<std::chrono::microseconds>;

// What an estimate may be off by beyond its window: the machine's monotonic clock and the
// server's clock run apart a little over a tick's life, and each reading takes a moment.
inline constexpr std::chrono::milliseconds kServerTimeMargin{5};

// One pass of the loop: when its request was sent and its answer arrived, on the monotonic
// clock, and the second its Date: named, in seconds since 1970-01-01 00:00:00 UTC.
struct ServerPass {
  MonotonicTime sent;
  MonotonicTime arrived;
  int64_t serverSecond = 0;
};

enum class PassKind {
  kOrdinary,  // nothing that places a write on the server's second
  kTick,      // the date is one second after the last pass's: the server ticked in between;
              // about as tight as the tightest recent tick, and agreeing with them
  kBack,      // the date went back: no time to act on; the search for a tick starts again
};

// The server's time at an instant lies in [earliest, latest].
struct ServerTimeWindow {
  UtcTime earliest;
  UtcTime latest;
};

// The server's second boundary as recent ticks show it. A date is never ahead of its server's
// clock, but one served from a text refreshed late lags it; so every tick's earliest time
// holds, while its latest holds only where the date before the tick was fresh. The estimate
// takes the latest of both ends over the eight tightest ticks of the last 16 s (as NTP's
// clock filter keeps its least-delayed samples), so that a date served late now and then
// does not drag it.
class ServerSecond {
 public:
  // Takes the next pass, and tells what it showed.
  PassKind Take(const ServerPass& pass);

  // The server's time at instant, while recent ticks tell it.
  std::optional<ServerTimeWindow> WindowAt(MonotonicTime instant) const;

  // True while no tick is known and the search for one began less than two seconds before
  // instant: passes under half a second show a tick within that time, so a caller waits for
  // one; after it, ticks cannot be seen (passes too long, dates jumping or going back).
  bool Searching(MonotonicTime instant) const;

 private:
  struct Tick {
    MonotonicTime arrived;
    int64_t second;
    std::chrono::microseconds span;
  };

  void Restart(MonotonicTime instant);

  std::optional<ServerPass> last_;  // the pass a tick is looked for after
  std::vector<Tick> ticks_;
  std::optional<MonotonicTime> searchSince_;  // the last tick found, or the search's start
};
