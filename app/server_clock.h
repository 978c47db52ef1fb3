// What the loop's passes tell of the server's clock. A pass sent at t_s and answered at t_r on
// the monotonic clock, whose date names second S, puts the server's offset from the monotonic
// clock (server time minus monotonic time) in [S - t_r, S + 1 - t_s): the date was read from
// the server's clock between the two, and cuts it to the second. The lower end always holds,
// since a date is never early; the upper end only where the date was fresh. The bounds of
// recent passes are intersected: the passes that fell best set the interval.
//
// The monotonic clock runs at the crystal's rate, tens and now and then hundreds of parts per
// million off the server's, so the offset moves: each bound is carried to the present at the
// rate the offset is believed to move, and widened by an allowance for how wrong that belief
// may be, in proportion to its age.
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

// How fast the server's offset from the monotonic clock moves (server time gained per unit of
// monotonic time, in parts per million), and how far from that it may be.
struct OffsetRate {
  double ppm = 0;
  double allowancePpm = 50;  // a PC's crystal is off by tens of parts per million
};

// How long a pass's bounds are kept: long enough for passes to fall near the server's tick on
// slow links, short enough that the allowance stays near a millisecond.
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
  explicit ServerClock(std::chrono::seconds span = kBoundsSpan, OffsetRate rate = {})
      : span_(span), rate_(rate) {}

  // Takes the next pass. A date that did not advance with the monotonic clock (a stuck
  // server, a cache's stored answer) is no clock: the passes kept so far are dropped, and the
  // bounds start again from this one; so they do after a date further ahead than any
  // lateness explains (the monotonic clock stood still while the machine slept, or the
  // server's clock was set forward). A date further back than any lateness explains is
  // passed over.
  void Take(const ServerPass& pass);

  // The bounds at instant; nothing before the first pass.
  std::optional<ServerClockBounds> BoundsAt(MonotonicTime instant) const;

  // Carries the kept bounds at rate from now on, and keeps them for span. A rate that moved
  // by more than the allowance there was shows that the upper ends that disagreed did so for
  // the rate, not for a late date: the disagreement is forgotten.
  void SetRate(OffsetRate rate, std::chrono::seconds span = kBoundsSpan);
  const OffsetRate& Rate() const { return rate_; }
  std::chrono::seconds Span() const { return span_; }

 private:
  // A bound, with its carrying folded in so that the order of bounds never changes: key =
  // end - (rate - allowance) * time for a lower end, end - (rate + allowance) * time for an
  // upper end; its value at any later time is key plus that slope times the time.
  struct Bound {
    MonotonicTime at;
    ClockOffset end;
    ClockOffset key;
  };

  ClockOffset Slope(MonotonicTime instant, bool lower) const;
  Bound LowBound(MonotonicTime at, ClockOffset end) const;
  Bound HighBound(MonotonicTime at, ClockOffset end) const;
  void PushLow(const Bound& bound);
  void PushHigh(const Bound& bound);
  // Keeps this pass alone; disagreement: because the dates were no clock.
  void Restart(const ServerPass& pass, bool disagreement);
  void Expire(MonotonicTime instant);

  std::chrono::seconds span_;
  OffsetRate rate_;
  std::deque<Bound> lows_;   // keys falling from front to back: the front is the highest
  std::deque<Bound> highs_;  // keys rising from front to back: the front is the lowest
  std::optional<ServerPass> reference_;  // an earlier pass the dates must advance from
  MonotonicTime since_{};
  ServerSecond firstSecond_;
  bool advanced_ = false;
  std::optional<MonotonicTime> lastDisagreement_;
};
