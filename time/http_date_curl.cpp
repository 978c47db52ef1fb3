// libcurl backend of ConvertHttpDate (http_date.h): only curl_getdate; the check is portable.
// HTTP dates through curl's date parser, which gives seconds since 1970 in UTC.
#include <curl/curl.h>

#include "time/http_date.h"

void ConvertHttpDate(const Text& dateText, DateTimeFields& record) {
  time_t seconds = curl_getdate(dateText.c_str(), nullptr);
  if (seconds == -1) return;
  // A year beyond the fields' 16 bits is not a date the record can hold.
  if (std::optional<DateTimeFields> fields = UtcFields(ServerSecond(std::chrono::seconds(seconds))))
    record = *fields;
}
