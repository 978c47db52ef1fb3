/*
 * Implements the test HTTP server. Serve's thread accepts loopback connections, polling every 20
 * ms, and hands each to a thread running Handle. Handle reads one request head at a time, records
 * the request under mutex_, looks up the Reply set by Answer, and answers as
 * options_.connectionUse says. Every waiting loop checks the stopping_ flag that the destructor
 * sets, so the handler threads end and are joined before the listener is closed. Connections are
 * TcpConnection unless options_ supplies a maker.
 */
#include "web/testing/test_http_server.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

// Compares ignoring ASCII case; bytes outside A–Z must match exactly.
bool SameLetters(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

std::string Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return std::string(s);
}

// The request line and headers of text (up to the blank line) into request.
void ParseHead(std::string_view text, RecordedRequest& request) {
  size_t end = text.find("\r\n");
  std::string_view line = text.substr(0, end);
  size_t space = line.find(' ');
  request.method = std::string(line.substr(0, space));
  if (space != std::string_view::npos) {
    std::string_view rest = line.substr(space + 1);
    // For example, "GET /a?b HTTP/1.1" gives method "GET" and target "/a?b"; a line with no space
    // leaves target empty.
    request.target = std::string(rest.substr(0, rest.find(' ')));
  }
  // The text passed in ends with the last header's CRLF, so the loop ends when find fails or an
  // empty line appears. A line with no colon becomes a header named by the whole line, with an
  // empty value.
  while (end != std::string_view::npos) {
    text.remove_prefix(end + 2);
    end = text.find("\r\n");
    line = text.substr(0, end);
    if (line.empty()) break;
    size_t colon = line.find(':');
    request.headers.emplace_back(
        Trimmed(line.substr(0, colon)),
        colon == std::string_view::npos ? "" : Trimmed(line.substr(colon + 1)));
  }
}

// After Reset the socket is marked as gone, so the destructor does not close it a second time.
class TcpConnection final : public ServerConnection {
 public:
  explicit TcpConnection(SocketHandle socket) : socket_(socket) {}
  ~TcpConnection() override {
    if (socket_ != kNoSocket) CloseSocket(socket_);
  }
  bool ReadableWithin(int timeoutMs) override { return ::ReadableWithin(socket_, timeoutMs); }
  int Receive(char* buffer, int size) override { return ::Receive(socket_, buffer, size); }
  bool SendAll(std::string_view bytes) override { return ::SendAll(socket_, bytes); }
  void Reset() override {
    ResetSocket(socket_);
    socket_ = kNoSocket;
  }

 private:
  SocketHandle socket_;
};

}  // namespace

// Scans in the order the headers were sent, so a repeated header yields its first value.
std::string RecordedRequest::Header(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (SameLetters(n, name)) return v;
  }
  return {};
}

bool RecordedRequest::HasHeader(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const auto& h) { return SameLetters(h.first, name); });
}

std::vector<std::string> RecordedRequest::HeaderNames(const std::vector<std::string>& skip) const {
  std::vector<std::string> names;
  for (const auto& h : headers) {
    bool skipped = std::any_of(skip.begin(), skip.end(),
                               [&](const std::string& s) { return SameLetters(s, h.first); });
    if (!skipped) names.push_back(h.first);
  }
  return names;
}

TestHttpServer::TestHttpServer(ServerOptions options) : options_(std::move(options)) {
  listener_ = ListenLoopback(port_);
  // Aborts the process rather than leave a server with no port.
  if (listener_ == kNoSocket) std::abort();
  thread_ = std::thread([this] { Serve(); });
}

// Setting stopping_ ends Serve's loop within about 20 ms, and Serve joins every handler before it
// returns, so the listener is closed only once no thread uses it.
TestHttpServer::~TestHttpServer() {
  stopping_ = true;
  thread_.join();
  CloseSocket(listener_);
}

std::string TestHttpServer::Url(const std::string& path) const {
  return (options_.makeConnection ? "https" : "http") + std::string("://127.0.0.1:") +
         std::to_string(port_) + path;
}

void TestHttpServer::Answer(const std::string& path, Reply reply) {
  std::lock_guard lock(mutex_);
  replies_[path] = std::move(reply);
}

std::vector<RecordedRequest> TestHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void TestHttpServer::Serve() {
  while (!stopping_) {
    SocketHandle socket = AcceptWithin(listener_, 20);
    if (socket == kNoSocket) continue;
    // Counts every accepted socket, including one whose maker then fails.
    ++connections_;
    // Finished handlers are joined as the server goes, so that a long run holds few threads.
    std::erase_if(handlers_, [](Handler& h) {
      if (!*h.done) return false;
      h.thread.join();
      return true;
    });
    // The flag is shared, so the handler can set it after this iteration's locals are gone. A
    // handler is joined only once its flag is set, so erase_if never blocks.
    auto done = std::make_shared<std::atomic<bool>>(false);
    handlers_.push_back({std::thread([this, socket, done] {
                           Handle(socket);
                           *done = true;
                         }),
                         done});
  }
  for (Handler& handler : handlers_)
    handler.thread.join();
}

// Sleeps up to ms in short steps; false when the server is shutting down meanwhile.
bool TestHttpServer::Wait(int ms) const {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    if (stopping_) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return !stopping_;
}

void TestHttpServer::Handle(SocketHandle socket) {
  std::unique_ptr<ServerConnection> connection = options_.makeConnection
                                                     ? options_.makeConnection(socket)
                                                     : std::make_unique<TcpConnection>(socket);
  if (!connection) return;
  std::string data;  // received and not yet taken as a request
  char buffer[8192];
  // More bytes into data; false when the connection has ended or the server is stopping.
  auto receive = [&] {
    while (!connection->ReadableWithin(20)) {
      if (stopping_) return false;
    }
    int n = connection->Receive(buffer, sizeof buffer);
    if (n <= 0) return false;
    data.append(buffer, n);
    return true;
  };

  for (int answered = 0;; ++answered) {
    size_t headEnd;
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
      if (!receive()) return;
    }
    // With kResetOnReuse, the second request on a connection is reset as soon as its head has
    // arrived, and it is never recorded.
    if (answered > 0 && options_.connectionUse == ConnectionUse::kResetOnReuse) {
      return connection->Reset();
    }
    RecordedRequest request;
    ParseHead(std::string_view(data).substr(0, headEnd + 2), request);
    // A missing or unparsable Content-Length gives 0, so no body is read. If the connection ends
    // before the whole body arrives, the body is whatever did arrive.
    size_t length = std::strtoul(request.Header("Content-Length").c_str(), nullptr, 10);
    data.erase(0, headEnd + 4);
    while (data.size() < length && receive()) {
    }
    request.body = data.substr(0, length);
    // Bytes past the body stay in data as the start of the next request.
    data.erase(0, length);

    Reply reply;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
      std::string path = request.target.substr(0, request.target.find('?'));
      auto found = replies_.find(path);
      if (found == replies_.end() && path.starts_with("http://")) {
        // A proxy's request names the whole URL; the path after the host picks the answer.
        size_t slash = path.find('/', 7);
        found = replies_.find(slash == std::string::npos ? "/" : path.substr(slash));
      }
      // An unknown path keeps the default Reply: 200 OK with an empty body.
      if (found != replies_.end()) reply = found->second;
    }

    if (reply.silent) {
      // 1 << 30 ms is about 12 days, so this in effect waits for shutdown and then drops the
      // connection.
      Wait(1 << 30);
      return;
    }
    if (reply.delayMs > 0 && !Wait(reply.delayMs)) return;

    const bool closing = options_.connectionUse == ConnectionUse::kCloseAfterEachAnswer;
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
    for (const std::string& line : reply.headers)
      head += line + "\r\n";
    head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    head += closing ? "Connection: close\r\n\r\n" : "\r\n";
    bool withBody = request.method != "HEAD";
    // For example, a 10-byte body sends 5 bytes before the reset. A HEAD request gets only the
    // head.
    if (reply.resetMidBody) {
      connection->SendAll(head + (withBody ? reply.body.substr(0, reply.body.size() / 2) : ""));
      Wait(50);
      return connection->Reset();
    }
    if (!connection->SendAll(head + (withBody ? reply.body : ""))) return;
    // kKeepOpen and kResetOnReuse go round the loop again to wait for the next request on the same
    // connection.
    if (closing || options_.connectionUse == ConnectionUse::kDropAfterEachAnswer) return;
  }
}
