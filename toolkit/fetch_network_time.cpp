#include "toolkit/fetch_network_time.h"

#include "web/web_request.h"

int WebHeadRequest(const Text& url, Text& responseHeaders) {
  int status = 0;
  // The body that comes back is discarded unread.
  WebRequest(url,
             {.method = kHeadMethod, .responseHeaders = &responseHeaders, .statusCode = &status});
  return status;
}

DateTime FetchNetworkTime(const HeadRequest& request, const Text* url) {
  Text headers;
  request(url ? *url : kDefaultTimeUrl, headers);
  return AddToDateTime(ParseHttpDate(DateHeaderText(headers)), kHourUnit, kQueryZoneOffsetHours);
}

DateTime FetchNetworkTime(const Text* url) {
  return FetchNetworkTime(WebHeadRequest, url);
}
