// When the calibration corrects the clock, and where to: the middle of the server's clock as
// the passes bound it, when the machine's clock lies outside those bounds; never back and
// forth, never from dates that are no clock, and never before the program's source date.
#pragma once

#include <optional>

#include "app/server_clock.h"

// How far outside the bounds the clock may be before it is corrected: reading it beside the
// monotonic clock takes a moment. A step lands only as finely as the platform takes it (a
// millisecond on Windows), so steps leave it more room than slews.
inline constexpr std::chrono::microseconds kSlewMargin{250};
inline constexpr std::chrono::milliseconds kStepMargin{1};
// Passes gather this long before a correction, so that the first lands where later passes
// leave it instead of stepping the clock again and again as the bounds narrow.
inline constexpr std::chrono::seconds kSettleTime{2};
// At most one correction in this time: a write the machine refused is tried again this often.
inline constexpr std::chrono::seconds kRewriteGuard{1};
// A clock ahead of the upper end by less than a date can lag is moved back only after this
// long without a disagreement: a server serving a late date now and then must have shown it.
inline constexpr std::chrono::seconds kTrustTime{10};
// After a disagreement (a late date, backends out of step, a date that stood still or went
// back), the upper ends are trusted again only after this long.
inline constexpr std::chrono::minutes kDistrustTime{10};

class ClockWriteRule {
 public:
  // Decides after a pass whose date was understood, given the machine's clock minus the
  // monotonic clock as read right after it, and how far outside the bounds it may be: the
  // server's offset to bring the clock to (the instant is the monotonic time plus it): the
  // middle of the bounds, or their lower end while upper ends have lately disagreed; or
  // nothing.
  std::optional<ClockOffset> Decide(const ServerPass& pass, ClockOffset machineOffset,
                                    ClockOffset margin = kStepMargin);

  // The bounds the last pass left; nothing before the first.
  std::optional<ServerClockBounds> Bounds(MonotonicTime instant) const {
    return server_.BoundsAt(instant);
  }
  // The rate the bounds are carried at.
  void SetRate(OffsetRate rate) { server_.SetRate(rate); }
  const OffsetRate& Rate() const { return server_.Rate(); }

 private:
  ServerClock server_;
  std::optional<MonotonicTime> lastWrite_;
};
