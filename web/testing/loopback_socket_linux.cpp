// Linux backend of loopback_socket.h, tests only: socket calls, accept4 and MSG_NOSIGNAL too.
// Loopback sockets over the socket calls; descriptors closed on exec, since tests start
// servers of their own, and no SIGPIPE from a client that has gone.
#include "web/testing/loopback_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace {

// Host and port are put into network byte order; port 0 lets the system pick one when the socket
// is bound.
sockaddr_in LoopbackAddress(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  return address;
}

}  // namespace

// The socket is bound to port 0, and getsockname then reads back the port the system chose; on any
// failure the socket is closed and port is left unchanged.
SocketHandle ListenLoopback(int& port) {
  int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return kNoSocket;
  sockaddr_in address = LoopbackAddress(0);
  socklen_t length = sizeof address;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s, 64) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(s);
    return kNoSocket;
  }
  port = ntohs(address.sin_port);
  return s;
}

SocketHandle ConnectLoopback(int port) {
  int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return kNoSocket;
  sockaddr_in address = LoopbackAddress(port);
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(s);
    return kNoSocket;
  }
  return s;
}

// Only a bind that fails with EADDRINUSE counts as taken, and any other failure reads as free; the
// socket is closed either way, which frees the port again if the bind worked.
bool LoopbackUdpPortTaken(int port) {
  int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  sockaddr_in address = LoopbackAddress(port);
  bool taken =
      bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno == EADDRINUSE;
  close(s);
  return taken;
}

// poll returns 0 on time-out and -1 on error, and both give false; POLLIN is also set when the
// peer closes.
bool ReadableWithin(SocketHandle s, int timeoutMs) {
  pollfd p{static_cast<int>(s), POLLIN, 0};
  return poll(&p, 1, timeoutMs) > 0;
}

// A listener becomes readable when a connection is waiting, so accept4 does not block after the
// poll.
SocketHandle AcceptWithin(SocketHandle listener, int timeoutMs) {
  if (!ReadableWithin(listener, timeoutMs)) return kNoSocket;
  int s = accept4(static_cast<int>(listener), nullptr, nullptr, SOCK_CLOEXEC);
  return s < 0 ? kNoSocket : s;
}

int Receive(SocketHandle s, char* buffer, int size) {
  return static_cast<int>(recv(static_cast<int>(s), buffer, size, 0));
}

// send may take only part of the buffer, so the loop sends the rest; MSG_NOSIGNAL makes a peer
// that has gone into a failed send instead of SIGPIPE, and a result of 0 also ends the loop.
bool SendAll(SocketHandle s, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = send(static_cast<int>(s), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(n);
  }
  return true;
}

void CloseSocket(SocketHandle s) {
  close(static_cast<int>(s));
}

// SO_LINGER turned on with a zero time makes close drop any unsent data and send RST.
void ResetSocket(SocketHandle s) {
  linger abort{1, 0};
  setsockopt(static_cast<int>(s), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  close(static_cast<int>(s));
}
