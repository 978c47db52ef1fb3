// WebRequest through a recording request object (the exact operations a call makes) and
// through the platform's real object against loopback servers (what crosses the wire).
#include "web/web_request.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "web/cookies.h"
#include "web/testing/proxy_credential_cases.h"
#include "web/testing/recording_request_object.h"
#include "web/testing/test_http_server.h"
#include "web/testing/test_printers.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;

// The User-Agent value CompleteHeaders appends when a block names none; the expected calls and
// blocks below are built from it, so it must match the routine's row text exactly.
const char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";

// A recording object handed to the routine as the caller's own.
struct Recorded {
  // The test keeps its own pointer to the recording it gives the object, so it can set what the
  // reads return (body, headers, status) and inspect the calls list after WebRequest has run.
  std::shared_ptr<RecordingRequestObject> instance = std::make_shared<RecordingRequestObject>();
  RequestObject object{instance};
};

// The text the recording logs for a SetOption call; for example, OptionCall(3, 1) gives "Option(3,
// 1)".
std::string OptionCall(int index, int value) {
  return "Option(" + std::to_string(index) + ", " + std::to_string(value) + ")";
}

// The four calls that follow from CompleteHeaders' rows when the block names none of them, in row
// order, with the URL as the Referer value.
std::vector<std::string> CustomaryHeaderCalls(const std::string& url) {
  return {"SetRequestHeader(Accept, */*)", "SetRequestHeader(Referer, " + url + ")",
          "SetRequestHeader(Accept-Language, zh-cn)",
          std::string("SetRequestHeader(User-Agent, ") + kUserAgent + ")"};
}

// With no option but the method, only these: no proxy, no redirect setting, no credentials,
// no cookies; the customary headers; and the reads that fill the caller's results.
TEST(WebRequestCalls, HeadWithDefaultsMakesOnlyTheseOperationsInOrder) {
  Recorded r;
  r.instance->body = Bytes(std::string_view("ignored"));
  r.instance->headers = "Date: Tue, 09 Dec 2025 06:51:00 GMT\r\n";
  r.instance->status = 200;
  Text headers;
  Bytes body =
      WebRequest("http://time.example/",
                 {.method = kHeadMethod, .responseHeaders = &headers, .requestObject = &r.object});

  // The timeoutSeconds default of 0 is not -1, so TimeoutMs gives 15000 and SetTimeouts comes
  // before Open. With no proxy address there is no SetProxy, and with redirects left on there is
  // no redirect option; only the certificate option follows Open.
  std::vector<std::string> want = {
      "SetTimeouts(15000, 15000, 15000, 15000)", "Open(HEAD, http://time.example/, false)",
      OptionCall(kOptionCertificateErrorsToIgnore, kIgnoreAllCertificateErrors)};
  for (const std::string& call : CustomaryHeaderCalls("http://time.example/"))
    want.push_back(call);
  // "Send(text )" is the empty body text that Given returns for a null bodyText. The three reads
  // come in ReadResponse's order; there is no Cookie call because sentCookies is null.
  want.insert(want.end(), {"Send(text )", "ResponseBody", "GetAllResponseHeaders", "Status"});
  EXPECT_THAT(r.instance->calls, ElementsAreArray(want));
  // The routine hands back whatever body the object gives, even for HEAD; it does not drop it
  // itself.
  EXPECT_EQ(body, Bytes(std::string_view("ignored")));
  EXPECT_EQ(headers, Text("Date: Tue, 09 Dec 2025 06:51:00 GMT\r\n"));
}

TEST(WebRequestCalls, TimeOutsInMilliseconds) {
  struct Case {
    int timeoutSeconds;
    const char* call;  // nullptr: no SetTimeouts at all
  } cases[] = {
      {-1, nullptr},
      {0, "SetTimeouts(15000, 15000, 15000, 15000)"},
      {-5, "SetTimeouts(15000, 15000, 15000, 15000)"},
      {INT_MIN, "SetTimeouts(15000, 15000, 15000, 15000)"},
      {1, "SetTimeouts(1000, 1000, 1000, 1000)"},
      {30, "SetTimeouts(30000, 30000, 30000, 30000)"},
      {2147483, "SetTimeouts(2147483000, 2147483000, 2147483000, 2147483000)"},
      // Past the 32-bit millisecond range: held at the largest count instead of wrapping.
      {2147484, "SetTimeouts(2147483647, 2147483647, 2147483647, 2147483647)"},
      {INT_MAX, "SetTimeouts(2147483647, 2147483647, 2147483647, 2147483647)"},
  };
  // Traced through TimeoutMs. -1 skips SetTimeouts altogether. 0, -5 and INT_MIN are below 1, so
  // they give 15000. 2147483 is exactly INT_MAX / 1000, so 2147483 × 1000 = 2147483000 fits.
  // 2147484 is above that bound, so the result is held at INT_MAX rather than multiplied.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeoutSeconds);
    Recorded r;
    WebRequest("http://x/", {.timeoutSeconds = c.timeoutSeconds, .requestObject = &r.object});
    // ASSERT ends the case before calls[0] is read if the list is empty.
    ASSERT_FALSE(r.instance->calls.empty());
    if (c.call) {
      // Time-outs are set before Open in PrepareObject, and with no proxy nothing comes between
      // them, so Open is always at index 1 here.
      EXPECT_EQ(r.instance->calls[0], c.call);
      EXPECT_EQ(r.instance->calls[1], "Open(GET, http://x/, false)");
    } else {
      EXPECT_EQ(r.instance->calls[0], "Open(GET, http://x/, false)");
    }
  }
}

TEST(WebRequestCalls, EveryOptionInItsPlace) {
  Recorded r;
  // "Cookie: a=1" loses "Cookie:" but keeps its space, hence the two spaces in the expected Cookie
  // call. Base64 of "u:p" is "dTpw". The default proxyAuthMode (value_or(1)) sends the
  // credentials. completeHeaders is off, so only X-A comes from the block, and the three-byte
  // bodyBytes wins over bodyText.
  Text cookies = "Cookie: a=1", block = "X-A: 1", proxy = "127.0.0.1:3128", user = "u",
       password = "p", bodyText = "unsent";
  Bytes bodyBytes(std::string_view("raw"));
  WebRequest("http://x/", {.method = kPutMethod,
                           .bodyText = &bodyText,
                           .sentCookies = &cookies,
                           .requestHeaders = &block,
                           .noRedirects = true,
                           .bodyBytes = &bodyBytes,
                           .proxyAddress = &proxy,
                           .timeoutSeconds = 7,
                           .proxyUser = &user,
                           .proxyPassword = &password,
                           .requestObject = &r.object,
                           .completeHeaders = false});
  // The header calls come in the order SetRequestHeaders makes them: proxy credentials first, then
  // the cookies, then the block's lines.
  EXPECT_THAT(
      r.instance->calls,
      ElementsAre("SetTimeouts(7000, 7000, 7000, 7000)",
                  "SetProxy(" + std::to_string(kProxySettingNamed) + ", 127.0.0.1:3128)",
                  "Open(PUT, http://x/, false)", OptionCall(kOptionEnableRedirects, kRedirectsOff),
                  OptionCall(kOptionCertificateErrorsToIgnore, kIgnoreAllCertificateErrors),
                  "SetRequestHeader(Proxy-Authorization, Basic dTpw)",
                  "SetRequestHeader(Cookie,  a=1)", "SetRequestHeader(X-A, 1)", "Send(bytes raw)",
                  "ResponseBody", "GetAllResponseHeaders", "Status"));
}

// A given object that holds none: nothing is created, so nothing reaches the server, and
// every read comes back empty.
TEST(WebRequestCalls, GivenEmptyObjectCreatesNothing) {
  TestHttpServer server;
  // A default-made object holds no instance. Because one is given, WebRequest's early return does
  // not apply; the whole sequence runs on the empty object, and the test expects its reads to come
  // back empty and 0.
  RequestObject empty;
  // The "old" and 77 starting values show that each result is overwritten, not left alone.
  Text headers = "old", received = "old";
  int status = 77;
  Bytes body = WebRequest(Text(server.Url()), {.receivedCookies = &received,
                                               .responseHeaders = &headers,
                                               .statusCode = &status,
                                               .requestObject = &empty});
  EXPECT_EQ(body, Bytes());
  EXPECT_EQ(headers, Text());
  EXPECT_EQ(received, Text());
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(empty.HasInstance());
  EXPECT_TRUE(server.Requests().empty());
}

TEST(WebRequestCalls, StatusCutTowardZero) {
  struct Case {
    double status;
    int want;
  } cases[] = {{200, 200}, {200.9, 200}, {-3.7, -3}, {0.5, 0}, {1e12, 0}, {-1e12, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    Recorded r;
    r.instance->status = c.status;
    int status = 1;
    WebRequest("http://x/", {.statusCode = &status, .requestObject = &r.object});
    EXPECT_EQ(status, c.want);
  }
}

TEST(WebRequestCalls, CookiesOfTheResponse) {
  struct Case {
    const char* name;
    Text headers, want;
  } cases[] = {
      {"attributes dropped", "Set-Cookie: a=1; path=/\r\nSet-Cookie: b=2\r\n", "a=1; b=2"},
      {"name matched case-sensitively", "set-cookie: c=3\r\nSet-Cookie: d=4\r\n", "d=4"},
      {"empty first pair", "Set-Cookie: ; path=/\r\nSet-Cookie: e=5\r\n", "; e=5"},
      {"no cookie lines", "Server: x\r\nContent-Length: 0\r\n", ""},
      {"no colon and blank", "Set-Cookie:f=6\r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorded r;
    r.instance->headers = c.headers;
    // mergeCookies defaults to true, but with no sentCookies nothing is merged, so the received
    // value is the raw list.
    Text received = "old";
    WebRequest("http://x/", {.receivedCookies = &received, .requestObject = &r.object});
    EXPECT_EQ(received, c.want);
  }
}

TEST(WebRequestCalls, HeaderBlockCompletedAndNormalised) {
  struct Case {
    const char* name;
    Text block;
    int method;
    bool complete, normalize;
    Text wantBlock;
    std::vector<std::string> wantHeaderCalls;
  } cases[] = {
      {"customary headers, not normalised", "", kGetMethod, true, false,
       Text("\r\nAccept: */*\r\nReferer: http://x/\r\nAccept-Language: zh-cn\r\nUser-Agent: ") +
           kUserAgent,
       CustomaryHeaderCalls("http://x/")},
      {"accept: inside a value suppresses Accept",
       "X-Note: accept: this",
       kGetMethod,
       true,
       true,
       Text(
           "X-Note: accept: this\r\nReferer: http://x/\r\nAccept-Language: zh-cn\r\nUser-Agent: ") +
           kUserAgent,
       {"SetRequestHeader(X-Note, accept: this)", "SetRequestHeader(Referer, http://x/)",
        "SetRequestHeader(Accept-Language, zh-cn)",
        std::string("SetRequestHeader(User-Agent, ") + kUserAgent + ")"}},
      {"POST adds Content-Type",
       "Accept: a\r\nReferer: r\r\nAccept-Language: l\r\nUser-Agent: u",
       kPostMethod,
       true,
       true,
       "Accept: a\r\nReferer: r\r\nAccept-Language: l\r\nUser-Agent: u\r\nContent-Type: "
       "application/x-www-form-urlencoded",
       {"SetRequestHeader(Accept, a)", "SetRequestHeader(Referer, r)",
        "SetRequestHeader(Accept-Language, l)", "SetRequestHeader(User-Agent, u)",
        "SetRequestHeader(Content-Type, application/x-www-form-urlencoded)"}},
      {"single keep-alive line sent whole",
       "Connection: keep-alive",
       kGetMethod,
       false,
       false,
       "Connection: keep-alive",
       {"SetRequestHeader(Connection, keep-alive)"}},
      {"keep-alive line skipped among others",
       "Connection: keep-alive\r\nX-A: 1",
       kGetMethod,
       false,
       false,
       "Connection: keep-alive\r\nX-A: 1",
       {"SetRequestHeader(X-A, 1)"}},
      {"Keep-Alive in capitals is sent",
       "Connection: Keep-Alive\r\nX-A: 1",
       kGetMethod,
       false,
       false,
       "Connection: Keep-Alive\r\nX-A: 1",
       {"SetRequestHeader(Connection, Keep-Alive)", "SetRequestHeader(X-A, 1)"}},
      {"line without colon sent with empty name",
       "junk\r\nX-A: 1",
       kGetMethod,
       false,
       false,
       "junk\r\nX-A: 1",
       {"SetRequestHeader(, )", "SetRequestHeader(X-A, 1)"}},
      {"empty block sends nothing", "", kGetMethod, false, true, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorded r;
    Text block = c.block;
    WebRequest("http://x/", {.method = c.method,
                             .requestHeaders = &block,
                             .requestObject = &r.object,
                             .completeHeaders = c.complete,
                             .normalizeHeaders = c.normalize});
    // The routine writes the completed and normalised block back through the caller's pointer, so
    // it is checked after the call.
    EXPECT_EQ(block, c.wantBlock);
    std::vector<std::string> headerCalls;
    for (const std::string& call : r.instance->calls) {
      // Only header calls are compared; the other operations are checked by
      // HeadWithDefaultsMakesOnlyTheseOperationsInOrder.
      if (call.starts_with("SetRequestHeader")) headerCalls.push_back(call);
    }
    EXPECT_EQ(headerCalls, c.wantHeaderCalls);
  }
}

TEST(WebRequestCalls, CookiesSentAndMerged) {
  {
    SCOPED_TRACE("not given: no Cookie header and no merge");
    Recorded r;
    r.instance->headers = "Set-Cookie: a=1\r\n";
    Text received;
    WebRequest("http://x/", {.receivedCookies = &received,
                             .requestObject = &r.object,
                             .mergeCookies = true,
                             .completeHeaders = false});
    EXPECT_THAT(r.instance->calls, testing::Not(testing::Contains(HasSubstr("Cookie"))));
    EXPECT_EQ(received, Text("a=1"));
  }
  {
    SCOPED_TRACE("given empty: an empty Cookie header, and the merge replaces the result");
    Recorded r;
    r.instance->headers = "Set-Cookie: a=1\r\n";
    Text sent, received;
    WebRequest("http://x/", {.sentCookies = &sent,
                             .receivedCookies = &received,
                             .requestObject = &r.object,
                             .completeHeaders = false});
    // The guard before stripping "Cookie:" skips empty text, but the header is still set, with an
    // empty value.
    EXPECT_THAT(r.instance->calls, testing::Contains("SetRequestHeader(Cookie, )"));
    // The expected result comes from MergeCookies itself on copies of the inputs, so this checks
    // how the routine uses the merge, not the merge rules. The sent variable is expected to hold
    // the merged result too.
    Text mergedSent, mergedReceived = "a=1";
    Text merged = MergeCookies(mergedSent, mergedReceived);
    EXPECT_EQ(received, merged);
    EXPECT_EQ(sent, merged);
  }
}

// A loopback server and the platform's real request object.
class WebRequestWire : public testing::Test {
 protected:
  // The request the server saw; exactly one is expected.
  RecordedRequest Only(const TestHttpServer& s) {
    auto requests = s.Requests();
    EXPECT_EQ(requests.size(), 1u);
    // EXPECT_EQ does not stop the test, so a default request is returned instead of indexing an
    // empty list.
    return requests.empty() ? RecordedRequest{} : requests[0];
  }

  // Each TEST_F gets a fresh server; tests that need several requests counted apart make their
  // own.
  TestHttpServer server;
};

// Headers a request object adds of its own accord.
const std::vector<std::string> kObjectHeaders = {"Host", "Connection", "Content-Length"};

TEST_F(WebRequestWire, HeadSendsTheFourCustomaryHeadersAndReadsNoBody) {
  server.Answer("/", {.headers = {"Date: Tue, 09 Dec 2025 06:51:00 GMT", "Server: loopback"}});
  Text url(server.Url());
  Text headers;
  Bytes body = WebRequest(url, {.method = kHeadMethod, .responseHeaders = &headers});

  // Unlike the recording object, a real object reads no body for HEAD.
  EXPECT_EQ(body, Bytes());
  EXPECT_THAT(headers.str(),
              HasSubstr("Date: Tue, 09 Dec 2025 06:51:00 GMT\r\nServer: loopback\r\n"));
  RecordedRequest request = Only(server);
  EXPECT_EQ(request.method, "HEAD");
  EXPECT_EQ(request.body, "");
  // The names the object adds itself are left out, so the order checked is the order the routine
  // appends its rows.
  EXPECT_THAT(request.HeaderNames(kObjectHeaders),
              ElementsAre("Accept", "Referer", "Accept-Language", "User-Agent"));
  EXPECT_EQ(request.Header("Accept"), "*/*");
  EXPECT_EQ(request.Header("Referer"), url.str());
  EXPECT_EQ(request.Header("Accept-Language"), "zh-cn");
  EXPECT_EQ(request.Header("User-Agent"), kUserAgent);
  EXPECT_FALSE(request.HasHeader("Cookie"));
}

TEST_F(WebRequestWire, MethodTableAndContentType) {
  struct Case {
    int method;
    const char* want;
  } cases[] = {{-1, "GET"},
               {kGetMethod, "GET"},
               {kPostMethod, "POST"},
               {kHeadMethod, "HEAD"},
               {kPutMethod, "PUT"},
               {kOptionsMethod, "OPTIONS"},
               {kDeleteMethod, "DELETE"},
               {kTraceMethod, "TRACE"},
               {kConnectMethod, "CONNECT"},
               {8, "GET"},
               {100, "GET"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    TestHttpServer s;
    int status = 0;
    WebRequest(Text(s.Url()), {.method = c.method, .statusCode = &status});
    EXPECT_EQ(status, 200);
    RecordedRequest request = Only(s);
    EXPECT_EQ(request.method, c.want);
    EXPECT_EQ(request.HasHeader("Content-Type"), c.method == kPostMethod);
    if (c.method == kPostMethod) {
      EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
    }
  }
}

TEST_F(WebRequestWire, CallersBlockCompletedNormalisedAndSent) {
  Text url(server.Url());
  // The search for "User-Agent:" matches "user-agent:", so no User-Agent row is added. The other
  // three are appended after it, and the expected block shows normalisation rewriting the name to
  // "User-Agent" while keeping the order.
  Text block = "user-agent: X";
  WebRequest(url, {.requestHeaders = &block});
  EXPECT_EQ(block,
            Text("User-Agent: X\r\nAccept: */*\r\nReferer: ") + url + "\r\nAccept-Language: zh-cn");
  RecordedRequest request = Only(server);
  EXPECT_THAT(request.HeaderNames(kObjectHeaders),
              ElementsAre("User-Agent", "Accept", "Referer", "Accept-Language"));
  EXPECT_EQ(request.Header("User-Agent"), "X");
}

TEST_F(WebRequestWire, KeepAliveLineSkippedOnlyAmongOthers) {
  {
    TestHttpServer s;
    Text block = "Connection: keep-alive\r\nX-A: 1";
    // With completion and normalisation off, the two-line block is split and the keep-alive line
    // is skipped.
    WebRequest(Text(s.Url()),
               {.requestHeaders = &block, .completeHeaders = false, .normalizeHeaders = false});
    RecordedRequest request = Only(s);
    EXPECT_EQ(request.Header("X-A"), "1");
    // The object may name its own connection handling, but never with our exact value.
    EXPECT_NE(request.Header("Connection"), "keep-alive");
  }
  {
    TestHttpServer s;
    Text block = "Connection: keep-alive";
    WebRequest(Text(s.Url()),
               {.requestHeaders = &block, .completeHeaders = false, .normalizeHeaders = false});
    // Wine's object spells its own Connection header "Keep-Alive" and keeps it; the
    // Linux object sends ours.
    EXPECT_THAT(Only(s).Header("Connection"), testing::AnyOf("keep-alive", "Keep-Alive"));
  }
}

TEST_F(WebRequestWire, CookiesSentCleanedAndReceivedMerged) {
  // "set-cookie" in lower case does not match the exact "Set-Cookie" compared in ReceivedCookies,
  // so c=4 is never reported.
  server.Answer("/",
                {.headers = {"Set-Cookie: a=2; path=/", "Set-Cookie: b=3", "set-cookie: c=4"}});
  Text sent = "Cookie: a=1; z=9", received;
  WebRequest(Text(server.Url()),
             {.sentCookies = &sent, .receivedCookies = &received, .mergeCookies = false});
  EXPECT_EQ(Only(server).Header("Cookie"), "a=1; z=9");
  // The caller's variable keeps the leading space left after "Cookie:" is stripped in place. The
  // server sees the value without it.
  EXPECT_EQ(sent, Text(" a=1; z=9"));
  EXPECT_EQ(received, Text("a=2; b=3"));

  TestHttpServer s;
  s.Answer("/", {.headers = {"Set-Cookie: a=2; path=/", "Set-Cookie: b=3"}});
  Text merging = "Cookie: a=1; z=9";
  // mergeCookies is left at its default of true, so both the received and the sent variables end
  // up holding the merged cookies.
  WebRequest(Text(s.Url()), {.sentCookies = &merging, .receivedCookies = &received});
  Text wantSent = " a=1; z=9", wantReceived = "a=2; b=3";
  Text want = MergeCookies(wantSent, wantReceived);
  EXPECT_EQ(received, want);
  EXPECT_EQ(merging, want);
}

TEST_F(WebRequestWire, GivenEmptyCookiesStillSendTheHeader) {
  Text sent;
  WebRequest(Text(server.Url()), {.sentCookies = &sent});
  RecordedRequest request = Only(server);
  EXPECT_TRUE(request.HasHeader("Cookie"));
  EXPECT_EQ(request.Header("Cookie"), "");
}

// The proxy is a second loopback server. Wine's object takes the proxy setting but still
// goes straight to the host, so the request is looked for at both.
TEST_F(WebRequestWire, ProxyWithBasicCredentials) {
  for (const ProxyCredentialCase& c : kProxyCredentialCases) {
    SCOPED_TRACE(c.name);
    TestHttpServer origin, proxy;
    Text address("127.0.0.1:" + std::to_string(proxy.Port()));
    int status = 0;
    WebRequest(Text(origin.Url("/through")), {.statusCode = &status,
                                              .proxyAddress = &address,
                                              .proxyUser = &c.user,
                                              .proxyPassword = &c.password,
                                              .proxyAuthMode = c.mode});
    EXPECT_EQ(status, 200);
    auto atProxy = proxy.Requests(), atOrigin = origin.Requests();
    // Whichever server got the request, there must be exactly one request between them.
    ASSERT_EQ(atProxy.size() + atOrigin.size(), 1u);
    RecordedRequest request = atProxy.empty() ? atOrigin[0] : atProxy[0];
    EXPECT_EQ(request.Header("Proxy-Authorization"), c.want);
    // An empty expected value means the case expects no Proxy-Authorization header at all.
    EXPECT_EQ(request.HasHeader("Proxy-Authorization"), *c.want != '\0');
  }
}

TEST_F(WebRequestWire, BodyBytesWinOverBodyText) {
  struct Case {
    Bytes bytes;
    Text text;
    std::string want;
  } cases[] = {
      {Bytes(std::string("\x01\0\x02", 3)), "text", std::string("\x01\0\x02", 3)},
      {Bytes(), "text", "text"},
      {Bytes(), "", ""},
  };
  for (const Case& c : cases) {
    TestHttpServer s;
    WebRequest(Text(s.Url()), {.method = kPostMethod, .bodyText = &c.text, .bodyBytes = &c.bytes});
    EXPECT_EQ(Only(s).body, c.want);
  }
}

TEST_F(WebRequestWire, RedirectsFollowedUnlessTurnedOff) {
  server.Answer("/from", {.status = 301, .reason = "Moved", .headers = {"Location: /to"}});
  server.Answer("/to", {.body = "arrived"});
  int status = 0;
  Bytes body = WebRequest(Text(server.Url("/from")), {.statusCode = &status});
  EXPECT_EQ(status, 200);
  EXPECT_EQ(body, Bytes(std::string_view("arrived")));

  Text headers;
  body = WebRequest(Text(server.Url("/from")),
                    {.responseHeaders = &headers, .statusCode = &status, .noRedirects = true});
  EXPECT_EQ(status, 301);
  EXPECT_THAT(headers.str(), HasSubstr("Location: /to\r\n"));
  // Three requests: /from and /to for the followed redirect, then /from alone with redirects off.
  EXPECT_EQ(server.Requests().size(), 3u);
}

// A caller's object serves call after call and stays the caller's. (Whether a setting such as
// redirects off outlasts the next Open is the object's own business: Wine's resets it.)
TEST_F(WebRequestWire, CallersObjectServesRequestAfterRequest) {
  server.Answer("/from", {.status = 301, .reason = "Moved", .headers = {"Location: /to"}});
  server.Answer("/to", {.body = "arrived"});
  RequestObject object = CreateRequestObject();
  int status = 0;
  WebRequest(Text(server.Url("/from")),
             {.statusCode = &status, .noRedirects = true, .requestObject = &object});
  EXPECT_EQ(status, 301);
  Bytes body =
      WebRequest(Text(server.Url("/to")), {.statusCode = &status, .requestObject = &object});
  EXPECT_EQ(status, 200);
  EXPECT_EQ(body, Bytes(std::string_view("arrived")));
  EXPECT_TRUE(object.HasInstance());
  // Two requests: the first call does not follow the redirect, and the second asks for /to
  // directly.
  EXPECT_EQ(server.Requests().size(), 2u);
}

// Only http and https, as WinHTTP: a URL of any other scheme fails like an invalid one and
// reads nothing. A second loopback server stands where an FTP or DICT server would be, and is
// never reached. (Redirects to other schemes are checked in the Linux tests: Wine's object
// takes such a redirect as a request to the same server, where Windows' fails it.)
TEST_F(WebRequestWire, OnlyHttpAndHttps) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "kestrival-scheme-test.txt";
  std::ofstream(file) << "local file contents";
  const std::string path = file.generic_string();
  TestHttpServer elsewhere;
  const std::string port = std::to_string(elsewhere.Port());
  const std::string urls[] = {
      "file://" + std::string(path.starts_with("/") ? "" : "/") + path,
      "ftp://127.0.0.1:" + port + "/x",
      "dict://127.0.0.1:" + port + "/d:word",
  };
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    Text headers = "old";
    int status = 77;
    Bytes body = WebRequest(
        Text(url), {.responseHeaders = &headers, .statusCode = &status, .timeoutSeconds = 5});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(body, Bytes());
    EXPECT_EQ(headers, Text());
  }
  EXPECT_EQ(elsewhere.Connections(), 0);
  std::filesystem::remove(file);
}

TEST_F(WebRequestWire, NoResponseGivesEmptyResultsAndStatusZero) {
  int closedPort = 0;
  {
    // The server is destroyed when its block ends, so its port is very likely left with no
    // listener and the first URL gets no connection.
    TestHttpServer gone;
    closedPort = gone.Port();
  }
  // The headers, with a Set-Cookie line, go out before the reset cuts the 100000-byte body. Even
  // so, the test expects the cookie, the headers and the status all to come back empty or zero.
  server.Answer(
      "/reset",
      {.headers = {"Set-Cookie: a=1"}, .body = std::string(100000, 'x'), .resetMidBody = true});
  const std::string urls[] = {"http://127.0.0.1:" + std::to_string(closedPort) + "/",
                              server.Url("/reset")};
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    Text headers = "old", received = "old";
    int status = 77;
    Bytes body = WebRequest(
        Text(url),
        {.receivedCookies = &received, .responseHeaders = &headers, .statusCode = &status});
    EXPECT_EQ(body, Bytes());
    EXPECT_EQ(headers, Text());
    EXPECT_EQ(received, Text());
    EXPECT_EQ(status, 0);
  }
}

}  // namespace
