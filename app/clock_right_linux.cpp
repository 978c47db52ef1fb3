// Linux backend of clock_right.h: only the capget check of CAP_SYS_TIME and the refusal.
// On Linux the clock needs CAP_SYS_TIME in the effective set (root has it unless it was
// dropped).
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "app/clock_right.h"
#include "app/program_texts.h"
#include "base/terminal_text.h"

namespace {

bool HasClockRight() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  return (data[CAP_TO_INDEX(CAP_SYS_TIME)].effective & CAP_TO_MASK(CAP_SYS_TIME)) != 0;
}

}  // namespace

void RequireClockRight() {
  if (HasClockRight()) return;
  std::fprintf(stderr, "%s\n", TerminalText(Text(kNoClockRightText)).c_str());
  std::fflush(stderr);
  std::exit(1);
}
