// The apartment's bracketing on a thread of its own for each case: entered and left exactly
// once, and a thread's multithreaded apartment never ended under its owner. A request object
// holds its own for its life, so the web request routine leaves the thread as it found it.
#include "web/com_apartment.h"

#include <objbase.h>

#include <gtest/gtest.h>

#include <thread>

#include "web/testing/test_http_server.h"
#include "web/web_request.h"

namespace {

enum class Apartment { kNone, kSingleThreaded, kMultithreaded };

// The calling thread's apartment, found by asking to join a multithreaded one; the probe's
// own entry is undone.
Apartment CurrentApartment() {
  HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (result == RPC_E_CHANGED_MODE) return Apartment::kSingleThreaded;
  if (SUCCEEDED(result)) CoUninitialize();
  return result == S_OK ? Apartment::kNone : Apartment::kMultithreaded;
}

template <typename Body>
void OnNewThread(Body body) {
  std::thread(body).join();
}

TEST(ComApartment, EnteredForTheScopeAndLeftAfterIt) {
  OnNewThread([] {
    EXPECT_EQ(CurrentApartment(), Apartment::kNone);
    {
      ComApartment outer;
      EXPECT_EQ(CurrentApartment(), Apartment::kSingleThreaded);
      {
        ComApartment inner;
        EXPECT_EQ(CurrentApartment(), Apartment::kSingleThreaded);
      }
      EXPECT_EQ(CurrentApartment(), Apartment::kSingleThreaded);
    }
    EXPECT_EQ(CurrentApartment(), Apartment::kNone);
  });
}

// CoInitialize answers RPC_E_CHANGED_MODE on a multithreaded thread; a CoUninitialize after
// it would end the owner's apartment.
TEST(ComApartment, MultithreadedApartmentOutlivesTheScope) {
  OnNewThread([] {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    {
      ComApartment apartment;
      EXPECT_EQ(CurrentApartment(), Apartment::kMultithreaded);
    }
    EXPECT_EQ(CurrentApartment(), Apartment::kMultithreaded);
    CoUninitialize();
    EXPECT_EQ(CurrentApartment(), Apartment::kNone);
  });
}

TEST(ComApartment, WebRequestLeavesTheThreadAsItFoundIt) {
  TestHttpServer server;
  OnNewThread([&server] {
    int status = 0;
    WebRequest(Text(server.Url()), {.statusCode = &status});
    EXPECT_EQ(status, 200);
    EXPECT_EQ(CurrentApartment(), Apartment::kNone);
  });
  OnNewThread([&server] {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    int status = 0;
    WebRequest(Text(server.Url()), {.statusCode = &status});
    EXPECT_EQ(status, 200);
    EXPECT_EQ(CurrentApartment(), Apartment::kMultithreaded);
    CoUninitialize();
  });
}

// A request object made on a thread outside any apartment holds one for as long as it lives,
// from request to request, and leaves the thread as it found it.
TEST(ComApartment, KeptRequestObjectHoldsItsApartment) {
  TestHttpServer server;
  OnNewThread([&server] {
    RequestObject kept = CreateRequestObject();
    ASSERT_TRUE(kept.HasInstance());
    for (int i = 0; i < 2; ++i) {
      int status = 0;
      WebRequest(Text(server.Url()), {.statusCode = &status, .requestObject = &kept});
      EXPECT_EQ(status, 200);
      EXPECT_EQ(CurrentApartment(), Apartment::kSingleThreaded);
    }
    kept.Clear();
    EXPECT_EQ(CurrentApartment(), Apartment::kNone);
  });
}

}  // namespace
