// Debian's squid, started by a test on a loopback port of its own and stopped with it: an open
// proxy, or one that asks every request for the Basic credentials of one account. Its URLs
// are loopback addresses, so it never resolves a name.
#pragma once

#include <sys/types.h>
#include <optional>
#include <string>

struct ProxyAccount {
  std::string user, password;
};

class SquidProxy {
 public:
  explicit SquidProxy(std::optional<ProxyAccount> account = std::nullopt);
  ~SquidProxy();
  SquidProxy(const SquidProxy&) = delete;
  SquidProxy& operator=(const SquidProxy&) = delete;

  // Whether squid started and takes connections.
  bool Running() const { return process_ > 0; }
  // "127.0.0.1:port".
  std::string Address() const;

 private:
  bool Start(const std::optional<ProxyAccount>& account);
  void Stop();

  std::string directory_;
  int port_ = 0;
  pid_t process_ = 0;
};
