// HTTP dates: the platform's conversion of a date text into UTC calendar fields
// (InternetTimeToSystemTimeA on Windows, curl_getdate elsewhere), ParseHttpDate over it, and
// the second a date text can be trusted to name.
#pragma once

#include <cstdint>
#include <optional>

#include "base/text.h"
#include "time/date_time.h"

// Converts dateText with the platform's HTTP date conversion and builds the DateTime from
// the fields it leaves, each forced into range. Never fails: a text that was not understood
// still gives a DateTime. Whether the text told a date is for TrustedHttpDate to say.
DateTime ParseHttpDate(const Text& dateText);

// The second dateText names, in seconds since 1970-01-01 00:00:00 UTC, when it is an HTTP
// date by the strict check (CheckHttpDate) and the platform's conversion reads that same
// second: neither alone can be trusted. Nothing otherwise.
std::optional<int64_t> TrustedHttpDate(const Text& dateText);

// The platform layer (RFC 1123 and the older forms): fills record with the UTC date and time
// that dateText gives. What it leaves for a text it cannot read is the platform's: curl's
// backend leaves the record as it was, wininet fills it from the current time or misreads the
// older forms, so its success flag tells nothing and is not passed on.
void ConvertHttpDate(const Text& dateText, DateTimeFields& record);
