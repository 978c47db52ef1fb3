/*
 * Runs WebRequest through a kept RequestObject, making it on first use and dropping it after a
 * status-0 request. Also reads one request's status through that path or through a new object.
 */
#include "web/kept_request.h"

#include <utility>

Bytes KeptWebRequest(RequestObject& kept, const Text& url, WebRequestOptions options) {
  if (!kept.HasInstance()) kept = CreateRequestObject();
  int status = 0;
  // Without a caller's pointer, the local status receives the result, so the status-0 check can
  // always read one.
  if (!options.statusCode) options.statusCode = &status;
  options.requestObject = &kept;
  Bytes body = WebRequest(url, options);
  if (*options.statusCode == 0) kept.Clear();
  return body;
}

int RequestStatus(const Text& url, WebRequestOptions options, RequestObject* kept, Bytes* body) {
  int status = 0;
  options.statusCode = &status;
  options.requestObject = nullptr;
  Bytes answer = kept ? KeptWebRequest(*kept, url, options) : WebRequest(url, options);
  if (body) *body = std::move(answer);
  return status;
}
