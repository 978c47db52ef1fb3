// HTTP dates: the platform's conversion of a date text into UTC calendar fields
// (InternetTimeToSystemTimeA on Windows, curl_getdate elsewhere), and the second a date text
// can be trusted to name.
#pragma once

#include <optional>

#include "base/text.h"
#include "time/calendar.h"

// The second dateText names, when it is an HTTP
// date by the strict check (CheckHttpDate) and the platform's conversion reads that same
// second: neither alone can be trusted. Nothing otherwise.
std::optional<ServerSecond> TrustedHttpDate(const Text& dateText);

// The platform layer (RFC 1123 and the older forms): fills record with the UTC date and time
// that dateText gives. What it leaves for a text it cannot read is the platform's: curl's
// backend leaves the record as it was, wininet fills it from the current time or misreads the
// older forms, so its success flag tells nothing and is not passed on.
void ConvertHttpDate(const Text& dateText, DateTimeFields& record);
