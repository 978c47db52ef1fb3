/*
 * Reads the Date header of a HEAD response, parses it as a DateTime and moves it eight hours
 * later. The status that WebHeadRequest returns is not looked at.
 */
#include "toolkit/fetch_network_time.h"

#include "web/kept_request.h"

int WebHeadRequest(const Text& url, Text& responseHeaders) {
  return RequestStatus(url, {.method = kHeadMethod, .responseHeaders = &responseHeaders});
}

DateTime FetchNetworkTime(const HeadRequest& request, const Text* url) {
  Text headers;
  request(url ? *url : kDefaultTimeUrl, headers);
  // A failed or dateless request still gives a DateTime.
  return AddToDateTime(ParseHttpDate(DateHeaderText(headers)), kHourUnit, kQueryZoneOffsetHours);
}

DateTime FetchNetworkTime(const Text* url) {
  return FetchNetworkTime(WebHeadRequest, url);
}
