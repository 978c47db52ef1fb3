#include "app/network_time.h"

#include <memory>
#include "time/date_time_ops.h"
#include "time/http_date.h"

#include "web/extraction.h"
#include "web/kept_request.h"
#include "web/web_request.h"

namespace {

// The Date: header's value; exact, case-sensitive markers, so the blank after the colon
// stays in the text.
Text DateText(const Text& headers) {
  return TextBetween(headers, "Date:", "\r\n");
}

}  // namespace

int WebHeadRequest(const Text& url, Text& responseHeaders) {
  int status = 0;
  // The body that comes back is discarded unread.
  WebRequest(url,
             {.method = kHeadMethod, .responseHeaders = &responseHeaders, .statusCode = &status});
  return status;
}

HeadRequest KeptHeadRequest() {
  auto kept = std::make_shared<RequestObject>();
  return [kept](const Text& url, Text& responseHeaders) {
    int status = 0;
    // The body that comes back is discarded unread.
    KeptWebRequest(
        *kept, url,
        {.method = kHeadMethod, .responseHeaders = &responseHeaders, .statusCode = &status});
    return status;
  };
}

TimeQueryOutcome QueryNetworkTime(const HeadRequest& request, const Text& url) {
  Text headers;
  TimeQueryOutcome outcome;
  outcome.sent = std::chrono::steady_clock::now();
  outcome.statusCode = request(url, headers);
  outcome.answered = std::chrono::steady_clock::now();
  if (outcome.statusCode != 0) outcome.serverSecond = TrustedHttpDate(DateText(headers));
  return outcome;
}

DateTime FetchNetworkTime(const HeadRequest& request, const Text* url) {
  Text headers;
  request(url ? *url : kDefaultTimeUrl, headers);
  return AddToDateTime(ParseHttpDate(DateText(headers)), kHourUnit, kQueryZoneOffsetHours);
}

DateTime FetchNetworkTime(const Text* url) {
  return FetchNetworkTime(WebHeadRequest, url);
}
