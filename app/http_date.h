// HTTP dates: ParseHttpDate over the platform's conversion of a date text into UTC fields
// (InternetTimeToSystemTimeA on Windows, curl_getdate elsewhere).
#pragma once

#include <cstdint>

#include "base/date_time.h"
#include "base/text.h"

// Converts dateText with the platform's HTTP date conversion and builds the DateTime from
// the fields it leaves, each forced into range. Never fails: a text that was not understood
// still gives a DateTime. Whether the text told a date is for CheckHttpDate to say.
DateTime ParseHttpDate(const Text& dateText);

// Eight signed 16-bit fields laid out as the platform's SYSTEMTIME.
struct HttpDateRecord {
  int16_t year = 0;
  int16_t month = 0;
  int16_t dayOfWeek = 0;
  int16_t day = 0;
  int16_t hour = 0;
  int16_t minute = 0;
  int16_t second = 0;
  int16_t milliseconds = 0;
};
static_assert(sizeof(HttpDateRecord) == 16);

// The platform's conversion (RFC 1123 and the older forms): fills record with the UTC date
// and time that dateText gives. What it leaves for a text it cannot read is the platform's:
// curl's backend leaves the record as it was, wininet fills it from the current time or
// misreads the older forms, so its success flag tells nothing and is not passed on.
void ConvertHttpDate(const Text& dateText, HttpDateRecord& record);
