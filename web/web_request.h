// WebRequest: one synchronous HTTP request through a request object. It completes and
// normalises the caller's request headers, sends the caller's cookies, adds Basic proxy
// credentials, and hands back the body, the response headers, the status code and the
// cookies the response sets, merged with those sent.
#pragma once

#include <optional>

#include "base/bytes.h"
#include "base/text.h"
#include "web/request_object.h"

// The request methods, by their numbers in WebRequestOptions::method.
inline constexpr int kGetMethod = 0;
inline constexpr int kPostMethod = 1;
inline constexpr int kHeadMethod = 2;
inline constexpr int kPutMethod = 3;
inline constexpr int kOptionsMethod = 4;
inline constexpr int kDeleteMethod = 5;
inline constexpr int kTraceMethod = 6;
inline constexpr int kConnectMethod = 7;

// The optional parameters. A pointer names a caller's variable (null: not given); read ones
// are never changed, the others are written in place.
struct WebRequestOptions {
  // One of the method constants above; any other number sends GET.
  int method = kGetMethod;
  const Text* bodyText = nullptr;
  // Sent as the Cookie header, "Cookie:" removed from it first; left holding the merged cookies.
  Text* sentCookies = nullptr;
  Text* receivedCookies = nullptr;
  // The header block, completed and normalised in place, then sent line by line.
  Text* requestHeaders = nullptr;
  Text* responseHeaders = nullptr;
  int* statusCode = nullptr;  // 0 when no response came
  bool noRedirects = false;
  const Bytes* bodyBytes = nullptr;  // sent instead of bodyText when not empty
  const Text* proxyAddress = nullptr;
  // -1 leaves the object's time-outs alone; below 1 gives 15 s.
  int timeoutSeconds = 0;
  const Text* proxyUser = nullptr;
  const Text* proxyPassword = nullptr;
  std::optional<int> proxyAuthMode{};  // 1 (the default) sends Basic credentials, others none
  // Used instead of a new object, even when it holds none. An object handed to request after
  // request keeps the connection to the server between them; after a request that got no
  // response (status 0) the caller should give it up and make a new one, so that nothing of a
  // failed exchange is left for the next request.
  const RequestObject* requestObject = nullptr;
  std::optional<bool> mergeCookies{};      // default true
  std::optional<bool> completeHeaders{};   // default true
  std::optional<bool> normalizeHeaders{};  // default true
};

// The response body; empty when there is none or no object could be made.
Bytes WebRequest(const Text& url, const WebRequestOptions& options = {});
