// Windows backend of local_clock.h: only SetLocalTime.
// SetLocalTime converts with the daylight-saving bias in force before the write.
#include <windows.h>

#include <bit>

#include "toolkit/local_clock.h"

// The calendar fields are laid out as a SYSTEMTIME.
bool WriteLocalClock(const DateTimeFields& fields) {
  SYSTEMTIME local = std::bit_cast<SYSTEMTIME>(fields);
  local.wMilliseconds = 0;
  return SetLocalTime(&local) != FALSE;
}
