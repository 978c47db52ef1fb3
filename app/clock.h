// The machine's clock: SetCurrentTime over the platform's clock layer (clock_settime and the
// C library's zone rules on POSIX systems, SetLocalTime and SetSystemTime on Windows).
#pragma once

#include <chrono>

#include "time/date_time.h"

// An instant on the UTC scale, as finely as a clock takes it (to the year 2262).
using ClockInstant = std::chrono::sys_time<std::chrono::nanoseconds>;

// Limits value to the DateTime range, takes its calendar fields rounded to the nearest
// second and sets the clock to them as local time with zero milliseconds. True when the
// clock was set.
bool SetCurrentTime(DateTime value);

// The platform layer. Sets the system clock to fields read as the machine's local time, with
// zero milliseconds; true when the platform accepted it.
bool WriteLocalClock(const DateTimeFields& fields);

// The platform layer. Sets the system clock to instant, as finely as the platform takes it
// (Linux: the nanosecond; Windows: the millisecond, cut toward the past): the same moment in
// every zone, without the two readings local fields have in a daylight-saving fold. True
// when the platform accepted it.
bool WriteClockInstant(ClockInstant instant);
