/*
 * Writes a date-time to the machine's local clock as local fields, after clamping it into the
 * supported range.
 */
#include "app/clock.h"

#include <algorithm>

#include "time/date_time_ops.h"

bool SetCurrentTime(DateTime value) {
  DateTime limited{std::clamp(value.value, kMinDateTime.value, kMaxDateTime.value)};
  std::optional<DateTimeFields> fields = DateTimeToFields(limited);
  // False when the value has no fields or the local clock write is refused.
  return fields && WriteLocalClock(*fields);
}
