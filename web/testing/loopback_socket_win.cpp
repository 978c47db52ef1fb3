// Windows backend of loopback_socket.h, tests only: only Winsock; nothing portable.
// Loopback sockets over Winsock.
#include "web/testing/loopback_socket.h"

#include <winsock2.h>

#include <cstdint>

namespace {

// Starts Winsock 2.2 once per process, on the first call from any function here. The result is
// cached, so a failed start is never retried and every later call gives kNoSocket or false.
bool Started() {
  static bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

sockaddr_in LoopbackAddress(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  return address;
}

}  // namespace

// port is an output: it receives the port the system chose, read back by getsockname after bind.
// On any failure the socket is closed and port is left unchanged.
SocketHandle ListenLoopback(int& port) {
  if (!Started()) return kNoSocket;
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return kNoSocket;
  sockaddr_in address = LoopbackAddress(0);
  int length = sizeof address;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s, 64) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    closesocket(s);
    return kNoSocket;
  }
  port = ntohs(address.sin_port);
  return static_cast<SocketHandle>(s);
}

SocketHandle ConnectLoopback(int port) {
  if (!Started()) return kNoSocket;
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return kNoSocket;
  sockaddr_in address = LoopbackAddress(port);
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    closesocket(s);
    return kNoSocket;
  }
  return static_cast<SocketHandle>(s);
}

// True only when binding the UDP port fails with address-in-use; any other failure, including
// Winsock not starting, reads as not taken.
bool LoopbackUdpPortTaken(int port) {
  if (!Started()) return false;
  SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (s == INVALID_SOCKET) return false;
  sockaddr_in address = LoopbackAddress(port);
  bool taken = bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
               WSAGetLastError() == WSAEADDRINUSE;
  closesocket(s);
  return taken;
}

bool ReadableWithin(SocketHandle s, int timeoutMs) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(static_cast<SOCKET>(s), &set);
  // For example, 1500 ms becomes 1 s and 500000 µs.
  timeval wait{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  return select(0, &set, nullptr, nullptr, &wait) > 0;
}

SocketHandle AcceptWithin(SocketHandle listener, int timeoutMs) {
  if (!ReadableWithin(listener, timeoutMs)) return kNoSocket;
  SOCKET s = accept(static_cast<SOCKET>(listener), nullptr, nullptr);
  return s == INVALID_SOCKET ? kNoSocket : static_cast<SocketHandle>(s);
}

int Receive(SocketHandle s, char* buffer, int size) {
  return recv(static_cast<SOCKET>(s), buffer, size, 0);
}

// send may take only part of the bytes, so the loop drops what was sent and sends the rest, giving
// up on zero or an error.
bool SendAll(SocketHandle s, std::string_view bytes) {
  while (!bytes.empty()) {
    int n = send(static_cast<SOCKET>(s), bytes.data(), static_cast<int>(bytes.size()), 0);
    if (n <= 0) return false;
    bytes.remove_prefix(n);
  }
  return true;
}

void CloseSocket(SocketHandle s) {
  closesocket(static_cast<SOCKET>(s));
}

// A linger of zero seconds makes closesocket abort the connection, so the peer sees a reset
// instead of an orderly close.
void ResetSocket(SocketHandle s) {
  linger abort{1, 0};
  setsockopt(static_cast<SOCKET>(s), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort),
             sizeof abort);
  closesocket(static_cast<SOCKET>(s));
}
