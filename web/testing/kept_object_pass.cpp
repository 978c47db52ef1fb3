#include "web/testing/kept_object_pass.h"

#include "web/web_request.h"

int KeptObjectPass(RequestObject& kept, const Text& url, int method, Bytes* body,
                   int timeoutSeconds) {
  if (!kept.HasInstance()) kept = CreateRequestObject();
  int status = 0;
  Bytes answer = WebRequest(url, {.method = method,
                                  .statusCode = &status,
                                  .timeoutSeconds = timeoutSeconds,
                                  .requestObject = &kept});
  if (status == 0) kept.Clear();
  if (body) *body = answer;
  return status;
}
