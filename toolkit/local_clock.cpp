/*
 * Limits a DateTime to range, reads its rounded fields and writes them as local time.
 */
#include "toolkit/local_clock.h"

#include <algorithm>

bool SetCurrentTime(DateTime value) {
  DateTime limited{std::clamp(value.value, kMinDateTime.value, kMaxDateTime.value)};
  std::optional<DateTimeFields> fields = DateTimeToFields(limited);
  return fields && WriteLocalClock(*fields);
}
