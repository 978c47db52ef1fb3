// The machine's clock written as local time, for callers that hold a DateTime: SetCurrentTime
// over the platform's local-time write (the C library's zone rules and clock_settime on POSIX
// systems, SetLocalTime on Windows). The calibration loop writes instants instead.
#pragma once

#include "toolkit/date_time.h"

// Limits value to the DateTime range, takes its calendar fields rounded to the nearest
// second and sets the clock to them as local time with zero milliseconds. True when the
// clock was set.
bool SetCurrentTime(DateTime value);

// The platform layer. Sets the system clock to fields read as the machine's local time, with
// zero milliseconds; true when the platform accepted it.
bool WriteLocalClock(const DateTimeFields& fields);
