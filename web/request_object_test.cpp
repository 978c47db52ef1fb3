// The platform's request object against a loopback server: what goes on the wire and what
// comes back, including the quiet failures the web request routine relies on.
#include "web/request_object.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "web/testing/recording_request_object.h"
#include "web/testing/test_http_server.h"
#include "web/testing/test_printers.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// Each test gets its own loopback server and platform object; the server is declared first, so it
// is built before the object and destroyed after it.
class RequestObjectTest : public testing::Test {
 protected:
  TestHttpServer server;
  RequestObject object = CreateRequestObject();
};

TEST_F(RequestObjectTest, ExchangesHeadersAndBody) {
  ASSERT_TRUE(object.HasInstance());
  // The body is built with an explicit length of 4 so that its NUL byte is kept; a plain literal
  // would stop after "b".
  server.Answer("/page", {.status = 201,
                          .reason = "Created",
                          .headers = {"X-Reply: yes", "Set-Cookie: a=1; path=/"},
                          .body = std::string("b\0dy", 4)});
  object.Open("POST", Text(server.Url("/page?q=1")), false);
  object.SetRequestHeader("X-First", "1");
  object.SetRequestHeader("X-Second", "two words");
  // Three bytes, 01 00 02, again with an explicit length so the NUL in the middle reaches the wire
  // and can be compared on the server side.
  object.Send(Bytes(std::string("\x01\0\x02", 3)));

  EXPECT_EQ(object.Status(), 201);
  EXPECT_EQ(object.ResponseBody(), Bytes(std::string("b\0dy", 4)));
  Text headers = object.GetAllResponseHeaders();
  EXPECT_THAT(headers.str(), HasSubstr("X-Reply: yes\r\nSet-Cookie: a=1; path=/\r\n"));
  // The length header must match the 4-byte body, which shows the NUL was not cut off on the way
  // out.
  EXPECT_THAT(headers.str(), HasSubstr("Content-Length: 4\r\n"));

  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/page?q=1");
  EXPECT_EQ(requests[0].body, std::string("\x01\0\x02", 3));
  // X-Second must come directly after X-First, so headers go out in the order they were set; first
  // + 1 is checked before it is read.
  auto names = requests[0].HeaderNames();
  auto first = std::find(names.begin(), names.end(), "X-First");
  ASSERT_NE(first, names.end());
  ASSERT_NE(first + 1, names.end());
  EXPECT_EQ(first[1], "X-Second");
  EXPECT_EQ(requests[0].Header("X-Second"), "two words");
}

// The server offers a body with the HEAD reply; the object must neither send the given text nor
// hand any body back.
TEST_F(RequestObjectTest, HeadSendsNoBodyAndReadsNone) {
  server.Answer("/", {.headers = {"X-Reply: head"}, .body = "ignored"});
  object.Open("HEAD", Text(server.Url()), false);
  object.Send(Text("text that is not sent"));
  EXPECT_EQ(object.Status(), 200);
  EXPECT_EQ(object.ResponseBody(), Bytes());
  EXPECT_THAT(object.GetAllResponseHeaders().str(), HasSubstr("X-Reply: head\r\n"));
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "HEAD");
}

// The first object follows the 302 from /from to /to; the second turns redirects off with the
// option and sees the 302 itself.
TEST_F(RequestObjectTest, RedirectsFollowedUnlessOptionSixIsOff) {
  server.Answer("/from", {.status = 302, .reason = "Found", .headers = {"Location: /to"}});
  server.Answer("/to", {.headers = {"X-Reply: arrived"}, .body = "there"});

  object.Open("GET", Text(server.Url("/from")), false);
  object.Send(Text());
  EXPECT_EQ(object.Status(), 200);
  EXPECT_EQ(object.ResponseBody(), Bytes(std::string_view("there")));
  // Only the final response's headers are given back.
  EXPECT_THAT(object.GetAllResponseHeaders().str(), HasSubstr("X-Reply: arrived"));
  EXPECT_THAT(object.GetAllResponseHeaders().str(), Not(HasSubstr("Location:")));

  RequestObject second = CreateRequestObject();
  second.Open("GET", Text(server.Url("/from")), false);
  second.SetOption(kOptionEnableRedirects, kRedirectsOff);
  second.Send(Text());
  EXPECT_EQ(second.Status(), 302);
  EXPECT_THAT(second.GetAllResponseHeaders().str(), HasSubstr("Location: /to\r\n"));
  // Three requests in all: /from and /to from the first object, and /from alone from the second.
  EXPECT_EQ(server.Requests().size(), 3u);
}

// A header with an empty name is dropped, but the rest of the request still goes out; the loop
// checks that no header of any name carries the value.
TEST_F(RequestObjectTest, HeaderWithEmptyNameSetsNothing) {
  object.Open("GET", Text(server.Url()), false);
  object.SetRequestHeader("", "lost");
  object.SetRequestHeader("X-Kept", "1");
  object.Send(Text());
  EXPECT_EQ(object.Status(), 200);
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Header("X-Kept"), "1");
  for (const auto& [name, value] : requests[0].headers)
    EXPECT_NE(value, "lost") << name;
}

// A value holding CR LF must not become a second header line on the wire.
TEST_F(RequestObjectTest, HeaderCannotSmuggleAnotherLine) {
  object.Open("GET", Text(server.Url()), false);
  object.SetRequestHeader("X-A", "1\r\nX-Smuggled: 2");
  object.Send(Text());
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_FALSE(requests[0].HasHeader("X-Smuggled"));
}

// The refusal is the portable object's own: no instance ever sees a line break.
TEST(RequestObjectHeaders, LineBreaksNeverReachTheInstance) {
  // The recording instance logs each call it receives; of the six headers, only X-Kept has no CR
  // or LF in its name or value, so it alone gets through.
  auto instance = std::make_shared<RecordingRequestObject>();
  RequestObject object(instance);
  object.SetRequestHeader("X-A", "1\r\nX-Smuggled: 2");
  object.SetRequestHeader("X-B", "1\nX-Smuggled: 2");
  object.SetRequestHeader("X-C", "1\r");
  object.SetRequestHeader("X-D\r\nX-Smuggled", "2");
  object.SetRequestHeader("X-E\n", "2");
  object.SetRequestHeader("X-Kept", "1");
  EXPECT_THAT(instance->calls, ElementsAre("SetRequestHeader(X-Kept, 1)"));
}

// No response of any kind leaves every read empty or 0.
TEST_F(RequestObjectTest, FailedExchangesReadEmpty) {
  // The inner server takes a port and then closes it, so nothing is listening there when the
  // request runs.
  int closedPort = 0;
  {
    TestHttpServer gone;
    closedPort = gone.Port();
  }
  // A 100000-byte body that the server cuts off with a reset partway through.
  server.Answer("/reset", {.body = std::string(100000, 'x'), .resetMidBody = true});
  // Three kinds of failure: a refused connection, a reset in the middle of the body, and a scheme
  // that is not known.
  const std::string urls[] = {
      "http://127.0.0.1:" + std::to_string(closedPort) + "/",
      server.Url("/reset"),
      "notascheme://nowhere/",
  };
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    RequestObject request = CreateRequestObject();
    // Five-second time-outs bound each attempt.
    request.SetTimeouts(5000, 5000, 5000, 5000);
    request.Open("GET", Text(url), false);
    request.Send(Text());
    EXPECT_EQ(request.Status(), 0);
    EXPECT_EQ(request.ResponseBody(), Bytes());
    EXPECT_EQ(request.GetAllResponseHeaders(), Text());
  }
}

// A default-built object has no instance, so every call does nothing and every read gives its
// empty value.
TEST(EmptyRequestObject, EveryOperationFailsQuietly) {
  RequestObject empty;
  empty.SetTimeouts(1, 1, 1, 1);
  empty.Open("GET", "http://127.0.0.1:1/", false);
  empty.SetRequestHeader("A", "b");
  empty.Send(Text("x"));
  EXPECT_EQ(empty.ResponseBody(), Bytes());
  EXPECT_EQ(empty.GetAllResponseHeaders(), Text());
  EXPECT_EQ(empty.Status(), 0);
}

}  // namespace
