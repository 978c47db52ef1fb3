// POSIX backend of clock_journal.h: only localtime_r and the standard output. Each line is
// the local time and the text, in the terminal's code set.
#include <time.h>

#include <cstdio>

#include "app/clock_journal.h"
#include "base/terminal_text.h"

void NoteClockChange(const Text& what) {
  time_t now = time(nullptr);
  tm local{};
  char stamp[32] = "";
  if (localtime_r(&now, &local)) strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  std::printf("%s %s\n", stamp, TerminalText(what).c_str());
  std::fflush(stdout);
}
