#include "web/testing/squid_proxy.h"

#include <crypt.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "web/testing/loopback_socket.h"

namespace {

constexpr char kSquid[] = "/usr/sbin/squid";
constexpr char kBasicAuthHelper[] = "/usr/lib/squid/basic_ncsa_auth";

// A port on 127.0.0.1 that nothing listens on at this moment; 0 when none could be had.
int FreePort() {
  int port = 0;
  SocketHandle s = ListenLoopback(port);
  if (s == kNoSocket) return 0;
  CloseSocket(s);
  return port;
}

// The line of squid's Basic password file for the account (MD5 crypt, which its helper reads).
std::string PasswordLine(const ProxyAccount& account) {
  auto data = std::make_unique<crypt_data>();
  const char* hash = crypt_r(account.password.c_str(), "$1$kestrel0$", data.get());
  return account.user + ":" + (hash ? hash : "") + "\n";
}

std::string Configuration(const std::string& directory, int port,
                          const std::optional<ProxyAccount>& account) {
  std::string c = "http_port 127.0.0.1:" + std::to_string(port) + "\n";
  c += "pid_filename " + directory + "/squid.pid\n";
  c += "cache_log " + directory + "/cache.log\n";
  c += "coredump_dir " + directory + "\n";
  // No cache, no logs beyond the diagnostics, no probes of the destinations, and any name
  // lookup kept on the loopback.
  c += "access_log none\ncache deny all\ncache_mem 0 MB\npinger_enable off\n";
  c += "dns_nameservers 127.0.0.1\nvisible_hostname kestrival-test\n";
  c += "shutdown_lifetime 0 seconds\n";
  if (account) {
    c +=
        std::string("auth_param basic program ") + kBasicAuthHelper + " " + directory + "/passwd\n";
    c += "auth_param basic children 1 startup=1\nauth_param basic realm kestrival\n";
    c += "acl account proxy_auth REQUIRED\nhttp_access allow account\nhttp_access deny all\n";
  } else {
    c += "http_access allow all\n";
  }
  return c;
}

}  // namespace

SquidProxy::SquidProxy(std::optional<ProxyAccount> account) {
  // squid cannot pick a port and tell it, so a free one is chosen for it; should another
  // program take that port first, squid ends and the next one is tried.
  for (int attempt = 0; attempt < 3 && !Running(); ++attempt) {
    if (!Start(account)) Stop();
  }
}

SquidProxy::~SquidProxy() {
  Stop();
}

std::string SquidProxy::Address() const {
  return "127.0.0.1:" + std::to_string(port_);
}

bool SquidProxy::Start(const std::optional<ProxyAccount>& account) {
  char directory[] = "/tmp/kestrival-squid-XXXXXX";
  if (!mkdtemp(directory)) return false;
  directory_ = directory;
  // squid runs as its own user once started, and writes its files there.
  const passwd* user = getpwnam("proxy");
  if (!user || chmod(directory, 0755) != 0 || chown(directory, user->pw_uid, user->pw_gid) != 0) {
    return false;
  }
  port_ = FreePort();
  if (port_ == 0) return false;
  const std::string configuration = directory_ + "/squid.conf";
  std::ofstream(configuration) << Configuration(directory_, port_, account);
  if (account) std::ofstream(directory_ + "/passwd") << PasswordLine(*account);

  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    // A process group of its own, so that squid and its helpers end together.
    setpgid(0, 0);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execl(kSquid, "squid", "-N", "-f", configuration.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(child, child);
  process_ = child;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < until) {
    if (SocketHandle s = ConnectLoopback(port_); s != kNoSocket) {
      CloseSocket(s);
      return true;
    }
    if (waitpid(child, nullptr, WNOHANG) == child) {
      process_ = 0;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void SquidProxy::Stop() {
  if (process_ > 0) {
    kill(-process_, SIGKILL);
    waitpid(process_, nullptr, 0);
    process_ = 0;
  }
  if (!directory_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
    directory_.clear();
  }
}
