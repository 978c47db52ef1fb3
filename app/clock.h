// The machine's clock: SetCurrentTime over the platform's clock layer (clock_settime and the
// C library's zone rules on POSIX systems, SetLocalTime and the system's zone on Windows).
#pragma once

#include <cstdint>
#include <optional>

#include "app/date_time_ops.h"
#include "base/date_time.h"

// Limits value to the DateTime range, takes its calendar fields rounded to the nearest
// second and sets the clock to them as local time with zero milliseconds. True when the
// clock was set.
bool SetCurrentTime(DateTime value);

// The platform layer. Sets the system clock to fields read as the machine's local time, with
// zero milliseconds; true when the platform accepted it.
bool WriteLocalClock(const DateTimeFields& fields);

// The machine's local time at an instant given in seconds since 1970-01-01 UTC, by the
// zone's rules at that instant (daylight saving included); nothing when the platform
// cannot convert it.
std::optional<DateTime> LocalTimeAt(int64_t unixSeconds);
