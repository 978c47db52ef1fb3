// HTTP dates: ParseHttpDate over the platform's conversion of a date text into UTC fields
// (InternetTimeToSystemTimeA on Windows, curl_getdate elsewhere).
#pragma once

#include <cstdint>
#include <string_view>

#include "base/date_time.h"
#include "base/text.h"

// Converts dateText with the platform's HTTP date conversion and builds the DateTime from
// the fields it leaves, each forced into range. Never fails: a text that was not understood
// still gives a DateTime; understood, when given, tells which case it was.
DateTime ParseHttpDate(const Text& dateText, bool* understood = nullptr);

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
// and time that dateText gives and tells whether the text was understood. On failure the
// record holds whatever the platform left in it.
bool ConvertHttpDate(const Text& dateText, HttpDateRecord& record);

// True when text, blanks around it aside, is the preferred HTTP date form, "Sun, 06 Nov 1994
// 08:49:37 GMT" (RFC 1123 in GMT), naming a real calendar date and time of day (a second of
// 60 allowed for a leap second). For a conversion that reports success on any text.
bool IsRfc1123Date(std::string_view text);
