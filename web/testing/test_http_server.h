// A small HTTP/1.1 server on 127.0.0.1 for tests: it records every request it answers and
// answers each as the test asked, each connection on a thread of its own. By default it says
// "Connection: close" and closes after every answer; it can also keep connections, drop or
// reset them, count them, and speak TLS.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "web/testing/loopback_socket.h"

struct RecordedRequest {
  std::string method, target;
  std::vector<std::pair<std::string, std::string>> headers;  // in the order sent
  std::string body;

  // The value of the first header of that name (ASCII case ignored), or "" when absent.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
  // The names of the headers in order, those in skip (ASCII case ignored) left out.
  std::vector<std::string> HeaderNames(const std::vector<std::string>& skip = {}) const;
};

struct Reply {
  int status = 200;
  std::string reason = "OK";
  std::vector<std::string> headers{};  // whole lines, "Name: value"
  std::string body{};                  // sent with its Content-Length, never for HEAD
  int delayMs = 0;                     // waits this long before answering
  bool silent = false;                 // never answers; the connection is held until shutdown
  bool resetMidBody = false;           // sends half the body, then resets the connection
};

// What the server does with a connection once it has answered on it.
enum class ConnectionUse {
  kCloseAfterEachAnswer,  // says "Connection: close", then closes
  kKeepOpen,              // waits for the client's next request on it
  kDropAfterEachAnswer,   // closes without having said so, as a server ending idle ones may
  kResetOnReuse,          // keeps it, then resets it when a next request arrives on it
};

// The bytes of one accepted connection, over TCP or through TLS; closed when destroyed.
class ServerConnection {
 public:
  virtual ~ServerConnection() = default;
  virtual bool ReadableWithin(int timeoutMs) = 0;
  // Up to size bytes; 0 when the peer has closed, -1 on failure.
  virtual int Receive(char* buffer, int size) = 0;
  virtual bool SendAll(std::string_view bytes) = 0;
  // Ends the connection so that the peer sees a reset rather than an orderly end.
  virtual void Reset() = 0;
};

// Makes the connection the server talks on from an accepted socket (null when that fails).
using ConnectionMaker = std::function<std::unique_ptr<ServerConnection>(SocketHandle)>;

struct ServerOptions {
  ConnectionUse connectionUse = ConnectionUse::kCloseAfterEachAnswer;
  // Plain TCP when empty; a server given a TLS maker has https:// URLs.
  ConnectionMaker makeConnection{};
};

class TestHttpServer {
 public:
  explicit TestHttpServer(ServerOptions options = {});
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:port" (https for a TLS server) followed by path.
  std::string Url(const std::string& path = "/") const;
  // How to answer requests for path (the target up to any "?"); others get 200 and no body.
  void Answer(const std::string& path, Reply reply);
  std::vector<RecordedRequest> Requests() const;
  // The connections accepted so far.
  int Connections() const { return connections_; }

 private:
  void Serve();
  void Handle(SocketHandle socket);
  bool Wait(int ms) const;

  const ServerOptions options_;
  SocketHandle listener_ = kNoSocket;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  std::vector<RecordedRequest> requests_;
  struct Handler {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::vector<Handler> handlers_;  // touched by the serving thread only
  std::thread thread_;
};
