// What the loop's passes tell of the server's clock. A pass sent at t_s and answered at t_r on
// the monotonic clock, whose date names second S, puts the server's offset from the monotonic
// clock (server time minus monotonic time) in [S - t_r, S + 1 - t_s): the date was read from
// the server's clock between the two, and cuts it to the second. The lower end always holds,
// since a date is never early; the upper end only where the date was fresh. The bounds of
// recent passes are intersected: the passes that fell best set the interval.
#pragma once

#include <chrono>
#include <deque>
#include <optional>

#include "time/instants.h"

// One pass: when its request was sent and its answer arrived, on the monotonic clock, and the
// second its Date: named.
struct ServerPass {
  MonotonicTime sent;
  MonotonicTime answered;
  ServerSecond serverSecond;
};

// How far apart the machine's monotonic clock and the server's clock may run: a PC's crystal
// is off by tens of parts per million. Each bound widens by this much of its age.
inline constexpr int kDriftPerMillion = 50;
// How long a pass's bounds are kept: long enough for passes to fall near the server's tick on
// slow links, short enough that the drift allowed for stays near a millisecond.
inline constexpr std::chrono::seconds kBoundsSpan{32};
// Two ends that cross by no more than this still agree: reading the clocks takes a moment.
inline constexpr std::chrono::milliseconds kAgreementMargin{1};
// How late a server can serve its date: a date text refreshed lazily, up to a second and a
// half after its clock ticked (lighttpd when idle), or a backend out of step.
inline constexpr std::chrono::seconds kLateDate{2};

// The server's clock minus the monotonic clock, as recent passes bound it, at some instant.
struct ServerClockBounds {
  ClockOffset low;      // the freshest lower end: the server's clock is not earlier
  ClockOffset high;     // the tightest upper end that agrees with every lower end
  MonotonicTime since;  // when the passes kept began: the first pass, or the last restart
  // Whether a date since then named a later second than the first: a date that never moves
  // tells no time.
  bool advanced = false;
  // When an upper end last disagreed with a lower end: a date served late, or backends out
  // of step. Until then (nothing), every pass served a fresh date.
  std::optional<MonotonicTime> lastDisagreement;
};

class ServerClock {
 public:
  // Takes the next pass. A date that did not advance with the monotonic clock (a stuck
  // server, a cache's stored answer) is no clock: the passes kept so far are dropped, and the
  // bounds start again from this one. A date further back than any lateness explains is
  // passed over.
  void Take(const ServerPass& pass);

  // The bounds at instant, drift allowed for; nothing before the first pass.
  std::optional<ServerClockBounds> BoundsAt(MonotonicTime instant) const;

 private:
  // A bound, with its drift allowance folded in so that the order of bounds never changes:
  // key = end + drift * time for a lower end, end - drift * time for an upper end.
  struct Bound {
    MonotonicTime at;
    ClockOffset key;
  };

  // Keeps this pass alone; disagreement: because the dates were no clock.
  void Restart(const ServerPass& pass, bool disagreement);
  void Expire(MonotonicTime instant);

  std::deque<Bound> lows_;   // keys falling from front to back: the front is the highest
  std::deque<Bound> highs_;  // keys rising from front to back: the front is the lowest
  std::optional<ServerPass> reference_;  // an earlier pass the dates must advance from
  MonotonicTime since_{};
  ServerSecond firstSecond_;
  bool advanced_ = false;
  std::optional<MonotonicTime> lastDisagreement_;
};
