// The machine's clock: SetCurrentTime over the platform's clock layer (clock_settime and the
// C library's zone rules on POSIX systems, SetLocalTime and SetSystemTime on Windows).
#pragma once

#include <cstdint>

#include "app/date_time_ops.h"
#include "base/date_time.h"

// Limits value to the DateTime range, takes its calendar fields rounded to the nearest
// second and sets the clock to them as local time with zero milliseconds. True when the
// clock was set.
bool SetCurrentTime(DateTime value);

// The platform layer. Sets the system clock to fields read as the machine's local time, with
// zero milliseconds; true when the platform accepted it.
bool WriteLocalClock(const DateTimeFields& fields);

// The platform layer. Sets the system clock to the instant unixSeconds, in seconds since
// 1970-01-01 00:00:00 UTC, with zero milliseconds: the same moment in every zone, without
// the two readings local fields have in a daylight-saving fold. True when the platform
// accepted it.
bool WriteClockInstant(int64_t unixSeconds);
