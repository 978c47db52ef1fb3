// When the calibration writes the clock: on the server's second boundary where the loop's
// passes show it, so that the clock lands at most one tick's span late; as before (off by
// more than a second plus the round trip) where they cannot; never back and forth, and never
// to a date before the program's source date.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "app/server_second.h"

class ClockWriteRule {
 public:
  // Decides one pass whose date was understood, with the machine's clock as read when the
  // answer arrived: the second to write to the clock now (the pass's date, to be written
  // with zero milliseconds), or nothing.
  std::optional<int64_t> Decide(const ServerPass& pass,
                                std::chrono::system_clock::time_point machineClock);

 private:
  ServerSecond server_;
  std::optional<MonotonicTime> lastTickWrite_;
};
