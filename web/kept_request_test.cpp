// KeptWebRequest against a loopback server through the platform's real object: one kept
// object serves pass after pass on one connection, and a pass that got no response gives it up.
#include "web/kept_request.h"

#include <gtest/gtest.h>

#include "web/testing/test_http_server.h"
#include "web/testing/test_printers.h"

namespace {

// Passes through one kept object, each made by the test's thread outside any COM apartment of
// its own, to a server that keeps its connections: the first connection serves them all. The
// passes read a body: Wine's object never reads a HEAD response to its end, and so closes a
// HEAD request's connection at the next Open whatever the caller keeps (the Linux tests count
// HEAD passes).
TEST(KeptRequestObject, PassesShareOneConnection) {
  TestHttpServer server({.connectionUse = ConnectionUse::kKeepOpen});
  server.Answer("/", {.body = "answer"});
  RequestObject kept;
  for (int i = 0; i < 20; ++i) {
    Bytes body;
    EXPECT_EQ(RequestStatus(Text(server.Url()), {}, &kept, &body), 200);
    EXPECT_EQ(body, Bytes(std::string_view("answer")));
  }
  EXPECT_EQ(server.Requests().size(), 20u);
  EXPECT_EQ(server.Connections(), 1);
}

// A server that ends each connection after its answer, saying so or not, or that resets a
// kept connection when the next request comes on it, has every pass answered all the same.
// (Wine's WinHTTP does not send a request again when the kept connection it took is reset, so
// a GET pass then fails, and the next is answered: the HEAD rows are the time query's.)
TEST(KeptRequestObject, EveryPassAnsweredWhateverTheServerDoesWithConnections) {
  struct Case {
    ConnectionUse use;
    int method;
  } cases[] = {
      {ConnectionUse::kCloseAfterEachAnswer, kHeadMethod},
      {ConnectionUse::kDropAfterEachAnswer, kHeadMethod},
      {ConnectionUse::kResetOnReuse, kHeadMethod},
      {ConnectionUse::kCloseAfterEachAnswer, kGetMethod},
      {ConnectionUse::kDropAfterEachAnswer, kGetMethod},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "use " << static_cast<int>(c.use) << ", method " << c.method);
    TestHttpServer server({.connectionUse = c.use});
    server.Answer("/", {.body = "answer"});
    RequestObject kept;
    for (int i = 0; i < 10; ++i)
      EXPECT_EQ(RequestStatus(Text(server.Url()), {.method = c.method}, &kept), 200)
          << "pass " << i;
    EXPECT_EQ(server.Requests().size(), 10u);
  }
}

// A kept connection reset in the middle of an answer fails that pass only: the object is given
// up, and the next pass is answered on a connection of its own.
TEST(KeptRequestObject, ResetMidAnswerLeavesTheNextPassANewConnection) {
  TestHttpServer server({.connectionUse = ConnectionUse::kKeepOpen});
  server.Answer("/", {.body = "answer"});
  server.Answer("/reset", {.body = std::string(100000, 'x'), .resetMidBody = true});
  RequestObject kept;
  EXPECT_EQ(RequestStatus(Text(server.Url("/")), {}, &kept), 200);
  EXPECT_EQ(RequestStatus(Text(server.Url("/reset")), {}, &kept), 0);
  EXPECT_FALSE(kept.HasInstance());
  Bytes body;
  EXPECT_EQ(RequestStatus(Text(server.Url("/")), {}, &kept, &body), 200);
  EXPECT_EQ(body, Bytes(std::string_view("answer")));
  EXPECT_EQ(server.Connections(), 2);
}

}  // namespace
