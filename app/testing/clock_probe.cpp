// clock_probe local VALUE: calls SetCurrentTime with the DateTime VALUE (a number, as strtod
// reads it). clock_probe instant SECONDS: calls WriteClockInstant with SECONDS since 1970;
// clock_probe instant-from-now SECONDS: with the current second moved by SECONDS.
// clock_probe slew MICROSECONDS: calls SlewClock. Each prints "set" or "refused".
// clock_probe rate PPM: calls SetClockRate, then ReadClockRate, and prints "set X read Y" (the
// rates in ppm, "-" for a call refused). Run it only with the clock calls made to fail or
// without the right (clock_probe_test.sh does so).
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "app/clock.h"
#include "toolkit/local_clock.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string mode = argv[1];
  bool set = false;
  if (mode == "local") {
    set = SetCurrentTime(DateTime{std::strtod(argv[2], nullptr)});
  } else if (mode == "instant") {
    set = WriteClockInstant(Instant(std::chrono::seconds(std::strtoll(argv[2], nullptr, 10))));
  } else if (mode == "slew") {
    set = SlewClock(std::chrono::microseconds(std::strtoll(argv[2], nullptr, 10)));
  } else if (mode == "rate") {
    std::optional<ClockRate> rate = SetClockRate(std::strtod(argv[2], nullptr));
    std::optional<ClockRate> read = ReadClockRate();
    std::printf("set %s read %s\n", rate ? std::to_string(rate->ppm).c_str() : "-",
                read ? std::to_string(read->ppm).c_str() : "-");
    return 0;
  } else if (mode == "instant-from-now") {
    set = WriteClockInstant(Instant(std::chrono::seconds(static_cast<int64_t>(std::time(nullptr)) +
                                                         std::strtoll(argv[2], nullptr, 10))));
  } else {
    return 2;
  }
  std::puts(set ? "set" : "refused");
  return 0;
}
