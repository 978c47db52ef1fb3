/*
 * Runs KeptWebRequest once on the caller's kept object and returns the status it writes, 0 if it
 * writes none; the body is copied out only when a pointer is given.
 */
#include "web/testing/kept_object_pass.h"

#include "web/kept_request.h"

int KeptObjectPass(RequestObject& kept, const Text& url, int method, Bytes* body,
                   int timeoutSeconds) {
  int status = 0;
  Bytes answer = KeptWebRequest(
      kept, url, {.method = method, .statusCode = &status, .timeoutSeconds = timeoutSeconds});
  if (body) *body = answer;
  return status;
}
