#include "app/network_time.h"

#include "app/date_time_ops.h"
#include "app/http_date.h"
#include "app/http_date_check.h"
#include "web/extraction.h"
#include "web/web_request.h"

DateTime FetchNetworkTime(const HeadRequest& request, const Text* url, TimeQueryOutcome* outcome) {
  Text headers;
  int status = request(url ? *url : kDefaultTimeUrl, headers);
  // Exact, case-sensitive markers: the blank after the colon stays in the date text.
  Text dateText = TextBetween(headers, "Date:", "\r\n");
  DateTime value = ParseHttpDate(dateText);
  if (outcome) {
    std::optional<int64_t> httpDate = CheckHttpDate(dateText.view());
    bool agree = httpDate && httpDate == DateTimeToUnixSeconds(value);
    *outcome = {status, status != 0 && agree ? httpDate : std::nullopt};
  }
  return AddToDateTime(value, kHourUnit, kQueryZoneOffsetHours);
}

DateTime FetchNetworkTime(const Text* url, TimeQueryOutcome* outcome) {
  HeadRequest head = [](const Text& target, Text& responseHeaders) {
    int status = 0;
    // The body that comes back is discarded unread.
    WebRequest(target,
               {.method = kHeadMethod, .responseHeaders = &responseHeaders, .statusCode = &status});
    return status;
  };
  return FetchNetworkTime(head, url, outcome);
}
