// Checks the virtual clock (tests/support/virtual_clock.c) from inside a program it is
// preloaded into. Started as `virtual_clock_check LIBRARY`, it starts itself again with the
// library preloaded, a drift, a start offset and a record file of its own; run it without the
// right to set the clock and under tests/support/guarded, like every program here.
//
// Each check reads the clocks in brackets (a reading taken between two of another clock), so
// that what it compares is exact whatever the scheduler does between the readings.
#include <dlfcn.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/timex.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern "C" int capget(cap_user_header_t header, cap_user_data_t data);

namespace {

constexpr double kDriftPpm = 150;
constexpr double kStartOffset = -3.25;  // seconds
constexpr int64_t kSecond = 1000000000;
constexpr int64_t kSlewDivisor = 2000;  // 500 ppm
constexpr int64_t kRounding = 2;        // ns the clock's integer steps may add to a bound

int failures = 0;
std::vector<int64_t> stepTargets;  // what each step set, to find in the record

void Expect(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "FAIL %s\n", what.c_str());
    ++failures;
  }
}

void ExpectWithin(const std::string& what, int64_t value, int64_t low, int64_t high) {
  Expect(value >= low - kRounding && value <= high + kRounding,
         what + ": " + std::to_string(value) + " not in [" + std::to_string(low) + ", " +
             std::to_string(high) + "]");
}

int64_t Read(clockid_t id) {
  timespec t{};
  clock_gettime(id, &t);
  return t.tv_sec * kSecond + t.tv_nsec;
}

// The host's own CLOCK_MONOTONIC, the virtual clock's time base, from the C library itself.
int64_t HostMonotonic() {
  static auto real = reinterpret_cast<int (*)(clockid_t, timespec*)>(
      dlsym(dlopen("libc.so.6", RTLD_LAZY | RTLD_NOLOAD), "clock_gettime"));
  timespec t{};
  real(CLOCK_MONOTONIC, &t);
  return t.tv_sec * kSecond + t.tv_nsec;
}

// A reading of one clock between two of another.
struct Bracket {
  int64_t before, value, after;
};

template <typename Outer, typename Inner>
Bracket Between(Outer outer, Inner inner) {
  int64_t before = outer();
  int64_t value = inner();
  return {before, value, outer()};
}

auto Of(clockid_t id) {
  return [id] { return Read(id); };
}

void Pause(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// How far `inner` moved between two brackets, given that it runs at `rate` against `outer`:
// checked against the least and most `outer` can have moved.
void ExpectRate(const std::string& what, Bracket first, Bracket second, double rate) {
  ExpectWithin(what, second.value - first.value,
               static_cast<int64_t>((second.before - first.after) * rate),
               static_cast<int64_t>((second.after - first.before) * rate) + 1);
}

int Adjtimex(unsigned modes, long offset = 0, long freq = 0, timex* out = nullptr) {
  timex tx{};
  tx.modes = modes;
  tx.offset = offset;
  tx.freq = freq;
  int result = adjtimex(&tx);
  if (out) *out = tx;
  return result;
}

long SlewLeftUs() {
  timex tx{};
  Adjtimex(ADJ_OFFSET_SS_READ, 0, 0, &tx);
  return tx.offset;
}

// CLOCK_MONOTONIC minus CLOCK_MONOTONIC_RAW, to the bracket's width: constant while neither
// a frequency nor a slew moves it.
Bracket MonoOverRaw() {
  Bracket b = Between(Of(CLOCK_MONOTONIC_RAW), Of(CLOCK_MONOTONIC));
  return {b.value - b.after, b.value - (b.before + b.after) / 2, b.value - b.before};
}

void CheckClockRight() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  Expect(syscall(SYS_capget, &header, data) == 0 &&
             (data[CAP_TO_INDEX(CAP_SYS_TIME)].effective & CAP_TO_MASK(CAP_SYS_TIME)),
         "syscall(SYS_capget) reports CAP_SYS_TIME");
  __user_cap_data_struct again[_LINUX_CAPABILITY_U32S_3] = {};
  Expect(capget(&header, again) == 0 &&
             (again[CAP_TO_INDEX(CAP_SYS_TIME)].effective & CAP_TO_MASK(CAP_SYS_TIME)),
         "capget reports CAP_SYS_TIME");
  // Other calls through syscall() still reach the kernel.
  Expect(syscall(SYS_getpid) == getpid(), "syscall(SYS_getpid) is passed on");
}

// The crystal drifts against the host, and neither a frequency nor a slew moves it; the
// monotonic clock runs at the frequency against it.
void CheckDriftAndFrequency() {
  const long freq = 300L << 16;
  Expect(Adjtimex(ADJ_FREQUENCY, 0, freq) >= 0, "ADJ_FREQUENCY accepted");
  Expect(Adjtimex(ADJ_OFFSET_SINGLESHOT, 400000) >= 0, "ADJ_OFFSET_SINGLESHOT accepted");
  Bracket raw1 = Between(HostMonotonic, Of(CLOCK_MONOTONIC_RAW));
  Bracket mono1 = Between(Of(CLOCK_MONOTONIC_RAW), Of(CLOCK_MONOTONIC));
  Pause(300);
  Bracket raw2 = Between(HostMonotonic, Of(CLOCK_MONOTONIC_RAW));
  Bracket mono2 = Between(Of(CLOCK_MONOTONIC_RAW), Of(CLOCK_MONOTONIC));
  ExpectRate("RAW runs at the drift against the host", raw1, raw2, 1 + kDriftPpm * 1e-6);
  // The slew of 0.4 s lasts 800 s: it adds 500 ppm throughout.
  ExpectRate("MONOTONIC runs at the frequency and the slew against RAW", mono1, mono2,
             1 + 300e-6 + 500e-6);

  timex tx{};
  Adjtimex(0, 0, 0, &tx);
  Expect(tx.freq == freq && tx.tick == 10000, "modes 0 reads the frequency back");
  Adjtimex(ADJ_FREQUENCY, 0, 600L << 16);
  Adjtimex(0, 0, 0, &tx);
  Expect(tx.freq == 500L << 16, "a frequency past 500 ppm is held to 500 ppm");
  Adjtimex(ADJ_FREQUENCY, 0, 0);
  Adjtimex(ADJ_OFFSET_SINGLESHOT, 0);
}

// A single-shot offset moves MONOTONIC (never RAW) by itself, at 500 ppm until used up, and
// what is left reads back.
void CheckSlew() {
  for (long offset : {100L, -60L}) {
    std::string what = "a slew of " + std::to_string(offset) + " us";
    Bracket start = MonoOverRaw();
    int64_t setBefore = Read(CLOCK_MONOTONIC_RAW);
    timex tx{};
    Adjtimex(ADJ_OFFSET_SINGLESHOT, offset, 0, &tx);
    int64_t setAfter = Read(CLOCK_MONOTONIC_RAW);
    Expect(tx.offset == 0, what + ": nothing was left of the one before");
    Pause(60);
    int64_t readBefore = Read(CLOCK_MONOTONIC_RAW);
    long left = SlewLeftUs();
    int64_t readAfter = Read(CLOCK_MONOTONIC_RAW);
    // At 500 ppm, truncated to whole microseconds toward zero.
    auto leftAfter = [&](int64_t elapsed) {
      int64_t used = std::min(std::abs(offset) * 1000, elapsed / kSlewDivisor);
      return (std::abs(offset) * 1000 - used) / 1000 * (offset < 0 ? -1 : 1);
    };
    int64_t a = leftAfter(readBefore - setAfter), b = leftAfter(readAfter - setBefore);
    ExpectWithin(what + ": left after 60 ms", left, std::min(a, b), std::max(a, b));
    Pause(400);  // 0.2 s is enough for 100 us
    Expect(SlewLeftUs() == 0, what + ": used up");
    Bracket end = MonoOverRaw();
    ExpectWithin(what + ": MONOTONIC moved by it against RAW", end.value - start.value,
                 offset * 1000 - (end.after - end.before) - (start.after - start.before),
                 offset * 1000 + (end.after - end.before) + (start.after - start.before));
  }
}

struct AdjtimeCase {
  timeval delta;
  timeval wantLeftBefore;  // olddelta, taken right after the previous case was set
};

void CheckAdjtime() {
  timeval old{};
  Expect(adjtime(nullptr, &old) == 0 && old.tv_sec == 0 && old.tv_usec == 0,
         "adjtime reads nothing left");
  // Each is read back at once: the slew uses at most a few microseconds of it in between.
  const AdjtimeCase cases[] = {
      {{0, 1500}, {0, 0}},
      {{-1, -250000}, {0, 1500}},
      {{2, 0}, {-1, -250000}},
  };
  for (const AdjtimeCase& c : cases) {
    std::string what = "adjtime(" + std::to_string(c.delta.tv_sec) + " s " +
                       std::to_string(c.delta.tv_usec) + " us)";
    Expect(adjtime(&c.delta, &old) == 0, what + " succeeds");
    int64_t want = c.wantLeftBefore.tv_sec * 1000000 + c.wantLeftBefore.tv_usec;
    int64_t got = old.tv_sec * 1000000 + old.tv_usec;
    Expect(old.tv_sec == c.wantLeftBefore.tv_sec && (got - want) * (want < 0 ? -1 : 1) <= 0 &&
               std::abs(got - want) <= 1000,
           what + ": olddelta " + std::to_string(old.tv_sec) + " s " + std::to_string(old.tv_usec) +
               " us, what was left of the one before");
  }
  timeval outOfRange{2146, 0};
  Expect(adjtime(&outOfRange, nullptr) == -1 && errno == EINVAL,
         "adjtime past glibc's range is refused");
}

// A step sets CLOCK_REALTIME, leaves MONOTONIC where it was and drops a pending slew; the
// C++ clocks see the virtual ones.
void CheckSteps() {
  using Step = int (*)(int64_t);
  const std::pair<const char*, Step> steps[] = {
      {"clock_settime",
       [](int64_t ns) {
         timespec t{static_cast<time_t>(ns / kSecond), static_cast<long>(ns % kSecond)};
         return clock_settime(CLOCK_REALTIME, &t);
       }},
      {"settimeofday",
       [](int64_t ns) {
         timeval t{static_cast<time_t>(ns / kSecond),
                   static_cast<suseconds_t>(ns % kSecond / 1000)};
         return settimeofday(&t, nullptr);
       }},
  };
  int64_t target = Read(CLOCK_REALTIME) / 1000 * 1000 + 1000 * kSecond;
  for (const auto& [name, step] : steps) {
    std::string what = name;
    target += 777000;  // whole microseconds, for settimeofday
    Adjtimex(ADJ_OFFSET_SINGLESHOT, 5000);
    int64_t monoBefore = Read(CLOCK_MONOTONIC);
    Expect(step(target) == 0, what + " succeeds");
    stepTargets.push_back(target);
    Bracket after = Between(Of(CLOCK_MONOTONIC), Of(CLOCK_REALTIME));
    ExpectWithin(what + ": the clock reads the value set", after.value - target, 0,
                 after.after - monoBefore);
    Expect(SlewLeftUs() == 0, what + ": the pending slew is dropped");
    ExpectWithin(what + ": MONOTONIC not stepped", after.before - monoBefore, 0, kSecond);
  }
  Bracket system = Between(Of(CLOCK_REALTIME), [] {
    return static_cast<int64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  });
  ExpectWithin("std::chrono::system_clock reads the virtual clock", system.value, system.before,
               system.after);
  Bracket steady = Between(Of(CLOCK_MONOTONIC), [] {
    return static_cast<int64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  });
  ExpectWithin("std::chrono::steady_clock reads the virtual clock", steady.value, steady.before,
               steady.after);
  Bracket seconds = Between(Of(CLOCK_REALTIME), [] { return time(nullptr) * kSecond; });
  ExpectWithin("time() reads the virtual clock", seconds.value, seconds.before - kSecond + 1,
               seconds.after);
}

void CheckRefusals() {
  timex tx{};
  tx.modes = ADJ_STATUS;
  Expect(adjtimex(&tx) == -1 && errno == EPERM, "an adjtimex mode not emulated: EPERM");
  tx.modes = 0;
  Expect(clock_adjtime(CLOCK_MONOTONIC, &tx) == -1 && errno == EPERM,
         "clock_adjtime of another clock: EPERM");
  timespec t{1, 0};
  Expect(clock_settime(CLOCK_MONOTONIC, &t) == -1 && errno == EINVAL,
         "clock_settime of CLOCK_MONOTONIC: EINVAL");
}

// The record holds the start (at the offset asked for) and one line per change.
void CheckRecord(const char* path) {
  std::ifstream in(path);
  std::map<std::string, std::vector<std::vector<std::string>>> lines;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string w; words >> w;)
      fields.push_back(w);
    if (!fields.empty()) lines[fields[0]].push_back(fields);
  }
  const auto& start = lines["start"];
  Expect(start.size() == 1 && start[0].size() == 4, "one start line");
  if (start.size() == 1 && start[0].size() == 4) {
    int64_t offset = std::stoll(start[0][2]) - std::stoll(start[0][1]);
    // The host's time in the line is read after the start, so a little later.
    ExpectWithin("the start offset", offset, static_cast<int64_t>(kStartOffset * kSecond) - 1000000,
                 static_cast<int64_t>(kStartOffset * kSecond));
  }
  // Slews: 2 in the drift check, 2 in the slew check, 3 adjtime, 2 before the steps.
  const std::pair<const char*, size_t> counts[] = {
      {"step", 2}, {"slew", 9}, {"freq", 3}, {"refused", 1}};
  for (const auto& [tag, count] : counts)
    Expect(lines[tag].size() == count, std::string(tag) +
                                           " lines: " + std::to_string(lines[tag].size()) +
                                           ", not " + std::to_string(count));
  Expect(!lines["clock"].empty() && !lines["read"].empty(), "clock and read lines");
  std::vector<int64_t> stepped;
  for (const auto& fields : lines["step"])
    if (fields.size() == 4) stepped.push_back(std::stoll(fields[2]));
  Expect(stepped == stepTargets, "each step line holds the value set");
  const auto& freq = lines["freq"];
  Expect(freq.size() == 3 && freq[0].size() == 3 && std::stod(freq[0][2]) == 300,
         "the frequency in ppm");
}

}  // namespace

int main(int argc, char** argv) {
  const char* record = std::getenv("KESTRIVAL_VCLOCK_LOG");
  if (!record) {
    if (argc != 2) {
      std::fprintf(stderr, "usage: virtual_clock_check LIBRARY\n");
      return 2;
    }
    std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                       "/virtual_clock_check.XXXXXX";
    int fd = mkstemp(path.data());
    if (fd < 0) return 2;
    close(fd);
    setenv("KESTRIVAL_VCLOCK_LOG", path.c_str(), 1);
    setenv("KESTRIVAL_VCLOCK_DRIFT_PPM", std::to_string(kDriftPpm).c_str(), 1);
    setenv("KESTRIVAL_VCLOCK_OFFSET", std::to_string(kStartOffset).c_str(), 1);
    setenv("LD_PRELOAD", argv[1], 1);
    execv("/proc/self/exe", argv);
    std::perror("execv");
    return 2;
  }
  CheckClockRight();
  CheckDriftAndFrequency();
  CheckSlew();
  CheckAdjtime();
  CheckSteps();
  CheckRefusals();
  CheckRecord(record);
  unlink(record);
  if (failures) return 1;
  std::printf("virtual clock: every check passed\n");
  return 0;
}
