// The libcurl request object where it goes beyond what Wine's object can show: results read
// as the Windows object gives them, and its own time-outs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "web/request_object.h"
#include "web/testing/test_http_server.h"
#include "web/testing/test_printers.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

class CurlRequestObjectTest : public testing::Test {
 protected:
  TestHttpServer server;
  RequestObject object = CreateRequestObject();
};

// Wine's object puts the status line first; the Windows object and this one do not.
TEST_F(CurlRequestObjectTest, HeaderTextHasNoStatusLine) {
  server.Answer("/", {.status = 201, .reason = "Created", .headers = {"X-Reply: yes"}});
  object.Open("POST", Text(server.Url()), false);
  object.Send(Text("body"));
  EXPECT_EQ(object.Status(), 201);
  EXPECT_THAT(object.GetAllResponseHeaders().str(), HasSubstr("X-Reply: yes\r\n"));
  EXPECT_THAT(object.GetAllResponseHeaders().str(), Not(StartsWith("HTTP/")));
}

// The WinHTTP object sends a HEAD request's body as given; this one leaves it off.
TEST_F(CurlRequestObjectTest, HeadSendsNoBody) {
  object.Open("HEAD", Text(server.Url()), false);
  object.Send(Text("text that is not sent"));
  EXPECT_EQ(object.Status(), 200);
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].body, "");
}

// The server takes the request and never answers; the receive time-out ends the exchange
// (without it Send would wait as long as the server holds on, and ctest's time-out would
// end the test).
TEST_F(CurlRequestObjectTest, ReceiveTimeOutEndsTheExchange) {
  server.Answer("/", {.silent = true});
  object.SetTimeouts(1000, 1000, 1000, 1000);
  object.Open("GET", Text(server.Url()), false);
  object.Send(Text());
  EXPECT_EQ(object.Status(), 0);
  EXPECT_EQ(object.ResponseBody(), Bytes());
  EXPECT_EQ(object.GetAllResponseHeaders(), Text());
  EXPECT_EQ(server.Requests().size(), 1u);
}

}  // namespace
