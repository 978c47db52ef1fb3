// When the calibration writes the clock, and what: the middle of the server's clock as the
// passes bound it, when the machine's clock lies outside those bounds; never back and forth,
// never from dates that are no clock, and never before the program's source date.
#pragma once

#include <optional>

#include "app/server_clock.h"

// The clock may be this far outside the bounds before it is written: reading it beside the
// monotonic clock takes a moment.
inline constexpr std::chrono::milliseconds kClockMargin{1};
// Passes gather this long before a write, so that the first write lands where later passes
// leave it instead of stepping the clock again and again as the bounds narrow.
inline constexpr std::chrono::seconds kSettleTime{2};
// At most one write in this time: a write the machine refused is tried again this often.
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
  // monotonic clock as read right after it: the server offset to write the clock at (the
  // written instant is the monotonic time of the write plus it), or nothing.
  std::optional<ClockOffset> Decide(const ServerPass& pass, ClockOffset machineOffset);

 private:
  ServerClock server_;
  std::optional<MonotonicTime> lastWrite_;
};
