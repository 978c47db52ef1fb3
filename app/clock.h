// The machine's clock, as the calibration writes it.
#pragma once

#include "time/instants.h"

// The platform layer. Sets the system clock to instant, as finely as the platform takes it
// (Linux: the microsecond; Windows: the nearest millisecond): the same moment in every zone,
// without the two readings local fields have in a daylight-saving fold. True when the
// platform accepted it.
bool WriteClockInstant(Instant instant);
