// A virtual clock preloaded (LD_PRELOAD) into the Linux program run without the right to set
// the real one: it reports the right, and answers the program's clock reads, steps, slews and
// rate changes from a clock of its own, as the kernel would on a machine whose crystal runs
// KESTRIVAL_VCLOCK_DRIFT_PPM off (default 0) and whose clock starts KESTRIVAL_VCLOCK_OFFSET
// seconds off the host's (default 0). No call that could set the real clock is ever passed on.
//
// The time base is the host's CLOCK_MONOTONIC, which runs at the rate of the host's real
// clock (what a time server on the host reads): the virtual crystal (CLOCK_MONOTONIC_RAW)
// runs (1 + drift) against it. CLOCK_MONOTONIC and BOOTTIME run (1 + freq) against the
// crystal, plus a single-shot slew applied at 500 ppm until used up; CLOCK_REALTIME is
// CLOCK_MONOTONIC plus an offset that steps change (a step drops a pending slew).
//
// With KESTRIVAL_VCLOCK_LOG naming a file, one line is appended per change and per rate read,
// each with the host's real time in ns first:
//   start <host> <virtual realtime ns> <drift ppm>
//   step <host> <new virtual realtime ns> <delta ns>
//   slew <host> <offset us> <left before us>
//   freq <host> <ppm>
//   read <host> <modes, hex>        (adjtimex reads: 0x0, or 0xa001 for the slew left)
//   refused <host> <modes, hex>     (an adjtimex mode not emulated: EPERM)
//   clock <host> <virtual realtime ns>   (a realtime read, at most one each 100 ms)
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <math.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/timex.h>
#include <time.h>
#include <unistd.h>

#define NS_PER_SEC INT64_C(1000000000)
#define SLEW_RATE_DIVISOR 2000  // 500 ppm: the kernel's most per second for a single-shot
#define MAX_FREQ (500L << 16)   // the kernel's limit, +-500 ppm in its scaled units
#define CLOCK_LOG_GAP (NS_PER_SEC / 10)
#define NTP_PHASE_LIMIT_US 16000000L  // maxerror and esterror of an unsynchronised clock

typedef int (*clock_gettime_fn)(clockid_t, struct timespec*);
typedef long (*syscall_fn)(long, ...);

static pthread_once_t once = PTHREAD_ONCE_INIT;
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static clock_gettime_fn host_clock_gettime;
static syscall_fn host_syscall;
static int log_fd = -1;

// Guarded by lock. The clock is integrated piecewise from the last change (the fold).
static struct {
  int64_t host_start;       // host CLOCK_MONOTONIC at start: the crystal's reading then too
  double drift;             // the crystal's rate error against the host, as a fraction
  int64_t raw_base;         // the crystal at the fold
  int64_t mono_base;        // CLOCK_MONOTONIC at the fold
  int64_t slew_left;        // single-shot slew still to apply at the fold, ns
  long freq;                // ppm scaled by 2^16, as adjtimex takes it
  int64_t realtime_offset;  // CLOCK_REALTIME minus CLOCK_MONOTONIC
  int64_t boottime_offset;  // CLOCK_BOOTTIME minus CLOCK_MONOTONIC
  int64_t tai_offset;       // CLOCK_TAI minus CLOCK_REALTIME
  int status;
  int64_t last_clock_log;
} vc;

static int64_t to_ns(const struct timespec* t) {
  return (int64_t)t->tv_sec * NS_PER_SEC + t->tv_nsec;
}

static struct timespec from_ns(int64_t ns) {
  int64_t seconds = ns / NS_PER_SEC, rest = ns % NS_PER_SEC;
  if (rest < 0) {
    rest += NS_PER_SEC;
    --seconds;
  }
  return (struct timespec){.tv_sec = seconds, .tv_nsec = rest};
}

static int64_t host_ns(clockid_t id) {
  struct timespec t;
  host_clock_gettime(id, &t);
  return to_ns(&t);
}

static double env_number(const char* name) {
  const char* text = getenv(name);
  if (!text || !*text) return 0;
  char* end;
  double value = strtod(text, &end);
  if (*end) {
    fprintf(stderr, "virtual_clock: %s=%s is not a number\n", name, text);
    _exit(2);
  }
  return value;
}

__attribute__((format(printf, 2, 3))) static void log_line(const char* tag, const char* format,
                                                           ...) {
  if (log_fd < 0) return;
  char line[192];
  int length = snprintf(line, sizeof line, "%s %lld ", tag, (long long)host_ns(CLOCK_REALTIME));
  va_list args;
  va_start(args, format);
  length += vsnprintf(line + length, sizeof line - (size_t)length, format, args);
  va_end(args);
  if (length >= (int)sizeof line) return;
  line[length++] = '\n';
  if (write(log_fd, line, (size_t)length) < 0) return;  // a lost record line is only that
}

static int64_t raw_at(int64_t host) {
  int64_t elapsed = host - vc.host_start;
  return vc.host_start + elapsed + llround((double)elapsed * vc.drift);
}

// The slew applied over elapsed ns of the crystal since the fold.
static int64_t slew_applied(int64_t elapsed) {
  int64_t most = elapsed / SLEW_RATE_DIVISOR;
  if (vc.slew_left >= 0) return vc.slew_left < most ? vc.slew_left : most;
  return -vc.slew_left < most ? vc.slew_left : -most;
}

static int64_t mono_at(int64_t raw) {
  int64_t elapsed = raw - vc.raw_base;
  return vc.mono_base + elapsed + llround((double)elapsed * (double)vc.freq / 65536e6) +
         slew_applied(elapsed);
}

// Moves the base to raw, so that a change applies from there on.
static void fold(int64_t raw) {
  int64_t elapsed = raw - vc.raw_base;
  vc.mono_base = mono_at(raw);
  vc.slew_left -= slew_applied(elapsed);
  vc.raw_base = raw;
}

static void start(void) {
  host_clock_gettime = (clock_gettime_fn)dlsym(RTLD_NEXT, "clock_gettime");
  host_syscall = (syscall_fn)dlsym(RTLD_NEXT, "syscall");
  if (!host_clock_gettime || !host_syscall) {
    fprintf(stderr, "virtual_clock: the C library's clock_gettime or syscall is missing\n");
    _exit(2);
  }
  vc.drift = env_number("KESTRIVAL_VCLOCK_DRIFT_PPM") * 1e-6;
  int64_t offset = llround(env_number("KESTRIVAL_VCLOCK_OFFSET") * 1e9);
  vc.host_start = vc.raw_base = vc.mono_base = host_ns(CLOCK_MONOTONIC);
  int64_t real = host_ns(CLOCK_REALTIME);
  vc.realtime_offset = real + offset - vc.mono_base;
  vc.boottime_offset = host_ns(CLOCK_BOOTTIME) - vc.mono_base;
  vc.tai_offset = host_ns(CLOCK_TAI) - real;
  vc.status = STA_UNSYNC;  // a machine that no time daemon has synchronised
  vc.last_clock_log = vc.host_start - CLOCK_LOG_GAP;
  const char* log = getenv("KESTRIVAL_VCLOCK_LOG");
  if (log && *log) log_fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  log_line("start", "%lld %.3f", (long long)(vc.mono_base + vc.realtime_offset), vc.drift * 1e6);
}

static void enter(void) {
  pthread_once(&once, start);
  pthread_mutex_lock(&lock);
}

static void leave(void) {
  pthread_mutex_unlock(&lock);
}

__attribute__((constructor)) static void start_early(void) {
  pthread_once(&once, start);
}

// The virtual realtime now; logged against the host's at most once per CLOCK_LOG_GAP.
static int64_t realtime_now(void) {
  int64_t host = host_ns(CLOCK_MONOTONIC);
  int64_t now = mono_at(raw_at(host)) + vc.realtime_offset;
  if (host - vc.last_clock_log >= CLOCK_LOG_GAP) {
    vc.last_clock_log = host;
    log_line("clock", "%lld", (long long)now);
  }
  return now;
}

int clock_gettime(clockid_t id, struct timespec* t) {
  enter();
  int64_t now;
  switch (id) {
    case CLOCK_REALTIME:
    case CLOCK_REALTIME_COARSE:
      now = realtime_now();
      break;
    case CLOCK_TAI:
      now = realtime_now() + vc.tai_offset;
      break;
    case CLOCK_MONOTONIC:
    case CLOCK_MONOTONIC_COARSE:
      now = mono_at(raw_at(host_ns(CLOCK_MONOTONIC)));
      break;
    case CLOCK_BOOTTIME:
      now = mono_at(raw_at(host_ns(CLOCK_MONOTONIC))) + vc.boottime_offset;
      break;
    case CLOCK_MONOTONIC_RAW:
      now = raw_at(host_ns(CLOCK_MONOTONIC));
      break;
    default:  // CPU-time clocks and the like: the host's own
      leave();
      return host_clock_gettime(id, t);
  }
  leave();
  *t = from_ns(now);
  return 0;
}

// Either may be null through syscall(); the C library's prototype says tv is not.
static long time_of_day(struct timeval* tv, void* tz) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  if (tv) *tv = (struct timeval){.tv_sec = now.tv_sec, .tv_usec = now.tv_nsec / 1000};
  if (tz) memset(tz, 0, sizeof(struct timezone));
  return 0;
}

int gettimeofday(struct timeval* restrict tv, void* restrict tz) {
  return (int)time_of_day(tv, tz);
}

time_t time(time_t* out) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  if (out) *out = now.tv_sec;
  return now.tv_sec;
}

static int step_to(int64_t value) {
  enter();
  int64_t raw = raw_at(host_ns(CLOCK_MONOTONIC));
  fold(raw);
  int64_t delta = value - (vc.mono_base + vc.realtime_offset);
  vc.realtime_offset = value - vc.mono_base;
  vc.slew_left = 0;  // as the kernel's ntp_clear on a step
  vc.status |= STA_UNSYNC;
  log_line("step", "%lld %lld", (long long)value, (long long)delta);
  leave();
  return 0;
}

int clock_settime(clockid_t id, const struct timespec* t) {
  if (id != CLOCK_REALTIME || t->tv_sec < 0 || t->tv_nsec < 0 || t->tv_nsec >= NS_PER_SEC) {
    errno = EINVAL;
    return -1;
  }
  return step_to(to_ns(t));
}

int settimeofday(const struct timeval* tv, const struct timezone* tz) {
  (void)tz;  // the kernel's time zone is not emulated
  if (!tv) return 0;
  if (tv->tv_sec < 0 || tv->tv_usec < 0 || tv->tv_usec >= 1000000) {
    errno = EINVAL;
    return -1;
  }
  return step_to((int64_t)tv->tv_sec * NS_PER_SEC + (int64_t)tv->tv_usec * 1000);
}

// The kernel's adjtimex for the modes emulated; any other is refused with EPERM, never
// passed on. Returns the clock state, TIME_ERROR while unsynchronised, as the kernel does.
static int emulate_adjtimex(struct timex* tx) {
  enter();
  int64_t raw = raw_at(host_ns(CLOCK_MONOTONIC));
  long offset = 0;  // the PLL's offset, which is never set here
  switch (tx->modes) {
    case 0:
      log_line("read", "0x0");
      break;
    case ADJ_OFFSET_SS_READ:
    case ADJ_OFFSET_SINGLESHOT:
      fold(raw);
      offset = (long)(vc.slew_left / 1000);  // what was left, whole microseconds
      if (tx->modes == ADJ_OFFSET_SINGLESHOT) {
        vc.slew_left = (int64_t)tx->offset * 1000;
        log_line("slew", "%ld %ld", tx->offset, offset);
      } else {
        log_line("read", "0x%x", tx->modes);
      }
      break;
    case ADJ_FREQUENCY:
      fold(raw);
      vc.freq = tx->freq > MAX_FREQ ? MAX_FREQ : tx->freq < -MAX_FREQ ? -MAX_FREQ : tx->freq;
      log_line("freq", "%.6f", (double)vc.freq / 65536);
      break;
    default:
      log_line("refused", "0x%x", tx->modes);
      leave();
      errno = EPERM;
      return -1;
  }
  struct timespec now = from_ns(mono_at(raw) + vc.realtime_offset);
  *tx = (struct timex){.offset = offset,
                       .freq = vc.freq,
                       .maxerror = NTP_PHASE_LIMIT_US,
                       .esterror = NTP_PHASE_LIMIT_US,
                       .status = vc.status,
                       .constant = 2,
                       .precision = 1,
                       .tolerance = MAX_FREQ,
                       .time = {.tv_sec = now.tv_sec, .tv_usec = now.tv_nsec / 1000},
                       .tick = 10000};
  int state = (vc.status & STA_UNSYNC) ? TIME_ERROR : TIME_OK;
  leave();
  return state;
}

int adjtimex(struct timex* tx) {
  return emulate_adjtimex(tx);
}

int ntp_adjtime(struct timex* tx) {
  return emulate_adjtimex(tx);
}

int clock_adjtime(clockid_t id, struct timex* tx) {
  if (id != CLOCK_REALTIME) {
    errno = EPERM;
    return -1;
  }
  return emulate_adjtimex(tx);
}

// glibc's adjtime calls adjtimex inside the C library, out of a preload's reach: so it is
// emulated as glibc does it, through the single-shot modes.
int adjtime(const struct timeval* delta, struct timeval* olddelta) {
  struct timex tx = {.modes = ADJ_OFFSET_SS_READ};
  if (delta) {
    if (delta->tv_sec < -2145 || delta->tv_sec > 2145) {  // glibc's own range
      errno = EINVAL;
      return -1;
    }
    tx = (struct timex){.modes = ADJ_OFFSET_SINGLESHOT,
                        .offset = delta->tv_sec * 1000000L + delta->tv_usec};
  }
  if (emulate_adjtimex(&tx) < 0) return -1;
  if (olddelta) {
    long left = tx.offset < 0 ? -tx.offset : tx.offset, sign = tx.offset < 0 ? -1 : 1;
    *olddelta =
        (struct timeval){.tv_sec = sign * (left / 1000000), .tv_usec = sign * (left % 1000000)};
  }
  return 0;
}

// The right to set the clock: CAP_SYS_TIME, added to what the kernel reports.
static long report_clock_right(long header, long data) {
  long result = host_syscall(SYS_capget, header, data);
  if (result == 0 && data) {
    struct __user_cap_data_struct* sets = (struct __user_cap_data_struct*)data;
    sets[CAP_TO_INDEX(CAP_SYS_TIME)].effective |= CAP_TO_MASK(CAP_SYS_TIME);
    sets[CAP_TO_INDEX(CAP_SYS_TIME)].permitted |= CAP_TO_MASK(CAP_SYS_TIME);
  }
  return result;
}

int capget(cap_user_header_t header, cap_user_data_t data) {
  pthread_once(&once, start);
  return (int)report_clock_right((long)header, (long)data);
}

// syscall() takes what the kernel's call takes: six words are read, as the C library's own
// syscall does. The clock's own calls made this way go to the virtual clock too.
long syscall(long number, ...) {
  pthread_once(&once, start);
  va_list args;
  va_start(args, number);
  long a[6];
  for (int i = 0; i < 6; ++i)
    a[i] = va_arg(args, long);
  va_end(args);
  switch (number) {
    case SYS_capget:
      return report_clock_right(a[0], a[1]);
    case SYS_clock_gettime:
      return clock_gettime((clockid_t)a[0], (struct timespec*)a[1]);
    case SYS_gettimeofday:
      return time_of_day((struct timeval*)a[0], (void*)a[1]);
    case SYS_time:
      return time((time_t*)a[0]);
    case SYS_clock_settime:
      return clock_settime((clockid_t)a[0], (const struct timespec*)a[1]);
    case SYS_settimeofday:
      return settimeofday((const struct timeval*)a[0], (const struct timezone*)a[1]);
    case SYS_adjtimex:
      return adjtimex((struct timex*)a[0]);
    case SYS_clock_adjtime:
      return clock_adjtime((clockid_t)a[0], (struct timex*)a[1]);
    default:
      return host_syscall(number, a[0], a[1], a[2], a[3], a[4], a[5]);
  }
}
