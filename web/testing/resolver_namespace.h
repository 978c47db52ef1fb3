// A child process in a network and mount namespace of its own, where the loopback is up and
// /etc/resolv.conf names Debian's dnsmasq on 127.0.0.1: every name under kTestDomain is
// 127.0.0.1 with no IPv6 address, and dnsmasq logs each query it answers. For tests that
// count what the system's resolver asks, without touching the machine's own resolver.
#pragma once

#include <functional>
#include <string>
#include <vector>

inline constexpr char kTestDomain[] = "kestrival.test";

struct ResolverRun {
  std::string failure;               // why the namespace could not be made; empty when it ran
  std::string output;                // what the body returned
  std::vector<std::string> queries;  // the queries answered, as "A name" or "AAAA name"
};

// Runs body in the child and hands back its result with the queries made meanwhile. The
// body runs in a fork of the calling process: it starts what threads it needs itself.
ResolverRun RunWithLoopbackResolver(const std::function<std::string()>& body);
