/*
 * Builds the loop's time query: the returned HeadRequest runs each HEAD request on one shared
 * request object, and QueryNetworkTime reads the server's second from the response's Date: header.
 */
#include "app/network_time.h"

#include <memory>

#include "time/http_date.h"
#include "web/extraction.h"
#include "web/kept_request.h"
#include "web/web_request.h"

HeadRequest KeptHeadRequest() {
  // Captured by shared pointer, so every copy of the returned function uses this same object, and
  // it lives while any copy does.
  auto kept = std::make_shared<RequestObject>();
  return [kept](const Text& url, Text& responseHeaders) {
    return RequestStatus(url, {.method = kHeadMethod, .responseHeaders = &responseHeaders},
                         kept.get());
  };
}

Text DateHeaderText(const Text& headers) {
  return TextBetween(headers, "Date:", "\r\n");
}

TimeQueryOutcome QueryNetworkTime(const HeadRequest& request, const Text& url) {
  Text headers;
  TimeQueryOutcome outcome;
  outcome.statusCode = request(url, headers);
  // Any nonzero status, a 503 included, still has its Date: header read.
  if (outcome.statusCode != 0) outcome.serverSecond = TrustedHttpDate(DateHeaderText(headers));
  return outcome;
}
