#include "web/testing/resolver_namespace.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "web/testing/loopback_socket.h"

namespace {

constexpr char kDnsmasq[] = "/usr/sbin/dnsmasq";
constexpr int kDnsPort = 53;

std::string Failure(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// Reads the flags of "lo" and sets it up and running. A new network namespace starts with its
// loopback down, so without this nothing could reach 127.0.0.1.
bool LoopbackUp() {
  int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  ifreq request{};
  std::strcpy(request.ifr_name, "lo");
  bool up = ioctl(s, SIOCGIFFLAGS, &request) == 0;
  request.ifr_flags |= IFF_UP | IFF_RUNNING;
  up = up && ioctl(s, SIOCSIFFLAGS, &request) == 0;
  close(s);
  return up;
}

// Returns the child's pid, or -1 when fork fails. The child points its standard streams at
// /dev/null and execs dnsmasq, exiting with 127 if exec fails.
pid_t StartDnsmasq(const std::string& log) {
  const std::string address = std::string("--address=/") + kTestDomain + "/127.0.0.1";
  const std::string local = std::string("--local=/") + kTestDomain + "/";
  const std::string logFacility = "--log-facility=" + log;
  const std::string port = "--port=" + std::to_string(kDnsPort);
  pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    // The domain is local, so a name with no IPv6 address gets an empty answer for AAAA
    // rather than a refusal; there is no server behind this one.
    execl(kDnsmasq, "dnsmasq", "--keep-in-foreground", "--conf-file=/dev/null", "--no-resolv",
          "--no-hosts", "--listen-address=127.0.0.1", "--bind-interfaces", port.c_str(),
          address.c_str(), local.c_str(), "--log-queries", logFacility.c_str(), "--user=root",
          "--pid-file", static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

// "query[A] name from 127.0.0.1" lines of dnsmasq's log, as "A name".
std::vector<std::string> Queries(const std::string& log) {
  std::vector<std::string> queries;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    std::size_t start = line.find("query[");
    if (start == std::string::npos) continue;
    std::istringstream words(line.substr(start + 6));
    std::string type, name;
    std::getline(words, type, ']');
    words >> name;
    queries.push_back(type + " " + name);
  }
  return queries;
}

// In the child: the namespace, dnsmasq, the body, and the report in the form the parent reads.
ResolverRun RunInNamespace(const std::function<std::string()>& body) {
  ResolverRun run;
  if (unshare(CLONE_NEWNET | CLONE_NEWNS) != 0) return {Failure("unshare"), "", {}};
  // Mounts are first made private recursively, so the bind mount of resolv.conf below stays inside
  // this namespace and is not seen outside it.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return {Failure("making mounts private"), "", {}};
  }
  if (!LoopbackUp()) return {Failure("loopback up"), "", {}};
  char directory[] = "/tmp/kestrival-resolver-XXXXXX";
  if (!mkdtemp(directory)) return {Failure("mkdtemp"), "", {}};
  const std::string resolvConf = std::string(directory) + "/resolv.conf";
  const std::string log = std::string(directory) + "/dnsmasq.log";
  std::ofstream(resolvConf) << "nameserver 127.0.0.1\n";
  if (mount(resolvConf.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0) {
    run.failure = Failure("binding resolv.conf");
  } else if (pid_t dnsmasq = StartDnsmasq(log); dnsmasq < 0) {
    run.failure = Failure("starting dnsmasq");
  } else {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool ready = false;
    // dnsmasq is ready for queries once it holds the DNS port.
    while (!(ready = LoopbackUdpPortTaken(kDnsPort)) && std::chrono::steady_clock::now() < until &&
           waitpid(dnsmasq, nullptr, WNOHANG) == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (ready) {
      run.output = body();
    } else {
      run.failure = "dnsmasq did not start";
    }
    // Ended by SIGTERM, dnsmasq writes out every line it has logged.
    kill(dnsmasq, SIGTERM);
    waitpid(dnsmasq, nullptr, 0);
    // The log is read only after dnsmasq has been waited for, so every line it logged is there.
    run.queries = Queries(log);
  }
  std::error_code ignored;
  // The temporary directory is removed whether or not dnsmasq ran.
  std::filesystem::remove_all(directory, ignored);
  return run;
}

// The report: the failure, the number of queries, each query, each on a line, then the output.
std::string Report(const ResolverRun& run) {
  std::string report = run.failure + "\n" + std::to_string(run.queries.size()) + "\n";
  for (const std::string& q : run.queries)
    report += q + "\n";
  return report + run.output;
}

// Reverses Report: the first line is the failure, the second the count, then that many query
// lines, and everything left is taken verbatim as output.
ResolverRun ReadReport(const std::string& report) {
  ResolverRun run;
  std::istringstream in(report);
  std::string count;
  std::getline(in, run.failure);
  std::getline(in, count);
  for (int n = std::atoi(count.c_str()); n > 0; --n) {
    std::string query;
    std::getline(in, query);
    run.queries.push_back(query);
  }
  run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return run;
}

}  // namespace

ResolverRun RunWithLoopbackResolver(const std::function<std::string()>& body) {
  int pipeEnds[2];
  // O_CLOEXEC keeps the pipe's write end out of dnsmasq after its exec. Otherwise the parent's
  // read would not see end of file while dnsmasq still held that end.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return {Failure("pipe"), "", {}};
  pid_t child = fork();
  if (child < 0) return {Failure("fork"), "", {}};
  if (child == 0) {
    close(pipeEnds[0]);
    const std::string report = Report(RunInNamespace(body));
    for (std::size_t sent = 0; sent < report.size();) {
      ssize_t n = write(pipeEnds[1], report.data() + sent, report.size() - sent);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    // _exit skips the atexit handlers and static destructors that the child copied from the
    // parent.
    _exit(0);
  }
  close(pipeEnds[1]);
  std::string report;
  char buffer[4096];
  // Reads until end of file, which comes once the child's write end is closed at its exit.
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, static_cast<std::size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A child that is killed by a signal or exits non-zero yields only a failure, whatever it wrote.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {"the child process failed", "", {}};
  return ReadReport(report);
}
