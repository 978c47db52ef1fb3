// The few socket operations loopback test servers and their helpers need, on 127.0.0.1 only.
#pragma once

#include <cstdint>
#include <string_view>

using SocketHandle = std::intptr_t;
constexpr SocketHandle kNoSocket = -1;

// A listening TCP socket on 127.0.0.1 and a port the system picks (written to port).
SocketHandle ListenLoopback(int& port);
// A TCP connection to port on 127.0.0.1, or kNoSocket when none is made.
SocketHandle ConnectLoopback(int port);
// Whether a socket holds UDP port on 127.0.0.1 now.
bool LoopbackUdpPortTaken(int port);
// The next connection, or kNoSocket when none arrives within timeoutMs.
SocketHandle AcceptWithin(SocketHandle listener, int timeoutMs);
// Whether bytes (or the peer's end) arrive within timeoutMs.
bool ReadableWithin(SocketHandle s, int timeoutMs);
// Up to size bytes, waiting for the first; 0 when the peer has closed, -1 on failure.
int Receive(SocketHandle s, char* buffer, int size);
bool SendAll(SocketHandle s, std::string_view bytes);
void CloseSocket(SocketHandle s);
// Closes so that the peer sees a reset rather than an orderly end.
void ResetSocket(SocketHandle s);
