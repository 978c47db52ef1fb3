// The Linux marker against other users and other namespaces, with real processes: children
// of the test drop to an unprivileged user or enter namespaces of their own. Needs root.
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "app/instance_guard.h"
#include "app/instance_marker.h"
#include "app/testing/fresh_marker_name.h"

namespace {

// What a child writes back to the test, one byte.
constexpr char kHolding = 'h';       // holds the name, as far as it can tell
constexpr char kRefused = 'r';       // could not take the name
constexpr char kUnavailable = 'u';   // this machine does not allow the way it was to try
constexpr char kPastTheGuard = 'p';  // a copy of the guard went on
constexpr char kNotOtherUser = 'x';  // could not become the other user
constexpr char kNothing = 0;         // ended without a word

constexpr uid_t kOtherUser = 1001;

// A child process that runs body, writes its answer to the test and then waits to be killed.
class Child {
 public:
  explicit Child(const std::function<char()>& body) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    std::fflush(nullptr);  // nothing buffered here may be written twice
    pid_t test = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      close(ends[0]);
      char answer = body();
      // Ends with the test, however that ends (a change of user clears this, so it is set
      // only now).
      if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != test) _exit(4);
      if (write(ends[1], &answer, 1) != 1) _exit(3);
      for (;;)
        pause();
    }
    close(ends[1]);
    answers_ = ends[0];
  }
  ~Child() {
    Kill();
    if (answers_ >= 0) close(answers_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // The child's answer; kNothing when it ended without one.
  char Answer() {
    char answer = kNothing;
    return answers_ >= 0 && read(answers_, &answer, 1) == 1 ? answer : kNothing;
  }

  // The child's exit status once it has ended by itself; -1 when it was killed.
  int Wait() {
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    Wait();
  }

 private:
  pid_t pid_ = -1;
  int answers_ = -1;
};

// A copy of the program's guard: kPastTheGuard when it went on, nothing when it ended.
char GuardCopy(const Text& name) {
  Text marker = name;
  GuardSingleInstance(&marker);
  return kPastTheGuard;
}

// Becomes an ordinary user without capabilities, for good.
bool BecomeOtherUser() {
  return setgroups(0, nullptr) == 0 && setresgid(kOtherUser, kOtherUser, kOtherUser) == 0 &&
         setresuid(kOtherUser, kOtherUser, kOtherUser) == 0;
}

// Binds a socket of each type in the abstract namespace under address.
bool BindAbstractSockets(const std::string& address) {
  sockaddr_un where{};
  where.sun_family = AF_UNIX;
  std::string path = std::string(1, '\0') + address;
  if (path.size() > sizeof where.sun_path) return false;
  std::memcpy(where.sun_path, path.data(), path.size());
  auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size());
  for (int type : {SOCK_DGRAM, SOCK_STREAM, SOCK_SEQPACKET}) {
    int fd = socket(AF_UNIX, type, 0);  // left open: the child holds it until killed
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&where), size) != 0) return false;
    if (type != SOCK_DGRAM && listen(fd, 1) != 0) return false;
  }
  return true;
}

// Root of a user and mount namespace of its own, with a /run of its own.
bool BecomeRootOfOwnNamespaces() {
  auto writeFile = [](const char* file, const std::string& text) {
    int fd = open(file, O_WRONLY | O_CLOEXEC);
    bool written =
        fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) close(fd);
    return written;
  };
  const std::string oneUser = "0 " + std::to_string(kOtherUser) + " 1";
  // A change of user left /proc/self to root; the maps are this process's to write again.
  return prctl(PR_SET_DUMPABLE, 1) == 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 &&
         writeFile("/proc/self/uid_map", oneUser) && writeFile("/proc/self/setgroups", "deny") &&
         writeFile("/proc/self/gid_map", oneUser) &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("tmpfs", "/run", "tmpfs", 0, nullptr) == 0;
}

class InstanceMarkerLinux : public testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "a privileged copy needs root";
  }
};

TEST_F(InstanceMarkerLinux, AnotherUserCannotKeepAPrivilegedCopyFromStarting) {
  struct Case {
    const char* way;
    char expected;  // what the squatter reports
    std::function<char(const Text& name)> squat;
  };
  const Case kCases[] = {
      {"sockets of every type under the name in the abstract namespace", kHolding,
       [](const Text& name) {
         // The name itself, and the address an abstract-socket marker gave it.
         return BindAbstractSockets(name.str()) &&
                        BindAbstractSockets("kestrival-instance=" + name.str())
                    ? kHolding
                    : kRefused;
       }},
      {"the program's own marker, made as that user", kRefused,
       [](const Text& name) {
         return CreateMarker(name) == MarkerCreation::kCreated ? kHolding : kRefused;
       }},
      {"the program's own marker, made as root of a user namespace with its own /run", kHolding,
       [](const Text& name) {
         if (!BecomeRootOfOwnNamespaces()) return kUnavailable;
         return CreateMarker(name) == MarkerCreation::kCreated ? kHolding : kRefused;
       }},
  };
  // The marker directory exists already, as it does once any copy has run.
  ASSERT_EQ(CreateMarker(FreshMarkerName()), MarkerCreation::kCreated);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.way);
    const Text name = FreshMarkerName();
    Child squatter([&] { return BecomeOtherUser() ? c.squat(name) : kNotOtherUser; });
    char report = squatter.Answer();
    if (report == kUnavailable) {
      std::printf("not tried here (the machine does not allow it): %s\n", c.way);
      continue;
    }
    ASSERT_EQ(report, c.expected);
    Child first([&] { return GuardCopy(name); });
    EXPECT_EQ(first.Answer(), kPastTheGuard);
    // The privileged copy now holds the name; the next one ends.
    Child second([&] { return GuardCopy(name); });
    EXPECT_EQ(second.Answer(), kNothing);
    EXPECT_EQ(second.Wait(), 0);
  }
}

TEST_F(InstanceMarkerLinux, SeenAcrossNetworkNamespacesAndDroppedWithAKilledHolder) {
  const Text name = FreshMarkerName();
  {
    Child holder([&] {
      if (unshare(CLONE_NEWNET) != 0) return kUnavailable;
      return CreateMarker(name) == MarkerCreation::kCreated ? kHolding : kRefused;
    });
    ASSERT_EQ(holder.Answer(), kHolding);
    EXPECT_TRUE(MarkerHeld(name));
    EXPECT_EQ(CreateMarker(name), MarkerCreation::kAlreadyHeld);
    holder.Kill();
  }
  EXPECT_FALSE(MarkerHeld(name));
  ASSERT_EQ(CreateMarker(name), MarkerCreation::kCreated);
  // Held by this process now: a copy in another network namespace ends.
  Child other([&] {
    if (unshare(CLONE_NEWNET) != 0) return kUnavailable;
    return GuardCopy(name);
  });
  EXPECT_EQ(other.Answer(), kNothing);
  EXPECT_EQ(other.Wait(), 0);
}

}  // namespace
