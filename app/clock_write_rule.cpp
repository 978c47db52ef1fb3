#include "app/clock_write_rule.h"

#include "app/source_date.h"

std::optional<ClockOffset> ClockWriteRule::Decide(const ServerPass& pass, ClockOffset machineOffset,
                                                  ClockOffset margin) {
  if (pass.serverSecond < kSourceDate) return std::nullopt;
  server_.Take(pass);
  std::optional<ServerClockBounds> bounds = server_.BoundsAt(pass.answered);
  if (!bounds->advanced || pass.answered - bounds->since < kSettleTime) return std::nullopt;
  if (lastWrite_ && pass.answered - *lastWrite_ < kRewriteGuard) return std::nullopt;

  // A date is never early: a clock behind the freshest lower end is surely behind.
  bool behind = machineOffset < bounds->low - margin;
  // Ahead of the upper end, a date served late could be what is behind, unless the server
  // has long shown only fresh dates.
  auto quiet = pass.answered - bounds->lastDisagreement.value_or(bounds->since);
  bool trusted =
      quiet >= (bounds->lastDisagreement ? ClockOffset(kDistrustTime) : ClockOffset(kTrustTime));
  bool ahead = machineOffset > bounds->high + (trusted ? margin : ClockOffset(kLateDate));
  if (!behind && !ahead) return std::nullopt;
  lastWrite_ = pass.answered;
  // Upper ends that disagreed lately may have come from late dates: only the lower end is
  // sure, and a clock behind it is brought to it.
  if (bounds->lastDisagreement && pass.answered - *bounds->lastDisagreement < kDistrustTime)
    return bounds->low;
  return bounds->low + (bounds->high - bounds->low) / 2;
}
