#include "web/kept_request.h"

Bytes KeptWebRequest(RequestObject& kept, const Text& url, WebRequestOptions options) {
  if (!kept.HasInstance()) kept = CreateRequestObject();
  int status = 0;
  if (!options.statusCode) options.statusCode = &status;
  options.requestObject = &kept;
  Bytes body = WebRequest(url, options);
  if (*options.statusCode == 0) kept.Clear();
  return body;
}
