// The network cost of the time query's passes: N HEAD requests through WebRequest to a
// loopback server by name, in a namespace whose resolver is a dnsmasq of its own (run as
// root). Prints the DNS queries and TCP connections they took, the CPU time per pass of
// this process (the server runs in another) and the passes per second.
//
//   web_request_passes [PASSES] [close]   (close: the server closes after every answer)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "web/testing/resolver_namespace.h"
#include "web/testing/test_http_server.h"
#include "web/web_request.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The server in a process of its own: tells its port, and its connection count once told to
// stop.
pid_t StartServer(ConnectionUse use, int& port, int& toServer, int& fromServer) {
  int down[2], up[2];
  if (pipe(down) != 0 || pipe(up) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    close(down[1]);
    close(up[0]);
    TestHttpServer server({.connectionUse = use});
    int p = server.Port();
    if (write(up[1], &p, sizeof p) != sizeof p) _exit(1);
    char stop;
    if (read(down[0], &stop, 1) < 0) _exit(1);
    int connections = server.Connections();
    if (write(up[1], &connections, sizeof connections) != sizeof connections) _exit(1);
    _exit(0);
  }
  close(down[0]);
  close(up[1]);
  toServer = down[1];
  fromServer = up[0];
  return read(fromServer, &port, sizeof port) == sizeof port ? child : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int passes = argc > 1 ? std::atoi(argv[1]) : 1000;
  const bool closing = argc > 2 && std::strcmp(argv[2], "close") == 0;
  const std::string name = std::string("origin.") + kTestDomain;
  ResolverRun run = RunWithLoopbackResolver([&] {
    int port = 0, toServer = -1, fromServer = -1;
    pid_t server =
        StartServer(closing ? ConnectionUse::kCloseAfterEachAnswer : ConnectionUse::kKeepOpen, port,
                    toServer, fromServer);
    if (server < 0) return std::string("the server did not start\n");
    const Text url("http://" + name + ":" + std::to_string(port) + "/");
    int answered = 0;
    const double cpuBefore = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < passes; ++i) {
      Text headers;
      int status = 0;
      WebRequest(url, {.method = kHeadMethod, .responseHeaders = &headers, .statusCode = &status});
      if (status == 200) ++answered;
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = CpuSeconds() - cpuBefore;
    int connections = -1;
    if (write(toServer, "x", 1) != 1 ||
        read(fromServer, &connections, sizeof connections) != sizeof connections) {
      connections = -1;
    }
    waitpid(server, nullptr, 0);
    char figures[512];
    std::snprintf(figures, sizeof figures,
                  "passes: %d, answered: %d (server %s)\nTCP connections: %d\n"
                  "CPU per pass: %.1f us\npasses per second: %.0f\n",
                  passes, answered, closing ? "closing after each answer" : "keeping connections",
                  connections, cpu / passes * 1e6, passes / wall);
    return std::string(figures);
  });
  if (!run.failure.empty()) {
    std::fprintf(stderr, "%s\n", run.failure.c_str());
    return 1;
  }
  std::printf("%sDNS queries: %zu\n", run.output.c_str(), run.queries.size());
  return 0;
}
