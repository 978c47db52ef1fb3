// POSIX backend of message_box.h: only /dev/tty, termios and poll, which any POSIX system has.
// The box as a dialog on the controlling terminal: the title, the text, then the buttons,
// each answered by its letter; Enter takes the first button and Escape the Cancel button
// (or OK when it is the only one), as on the Windows box.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <string>
#include <type_traits>
#include <vector>

#include "base/message_box.h"
#include "base/terminal_text.h"

namespace {

struct Button {
  const char* label;  // the first letter answers it
  int answer;
};

// The buttons of each layout, from kBoxOk to kBoxRetryCancel.
const std::vector<Button> kLayouts[] = {
    {{"OK", kAnswerNone}},
    {{"OK", kAnswerNone}, {"Cancel", kAnswerCancel}},
    {{"Abort", kAnswerAbort}, {"Retry", kAnswerRetry}, {"Ignore", kAnswerIgnore}},
    {{"Yes", kAnswerYes}, {"No", kAnswerNo}, {"Cancel", kAnswerCancel}},
    {{"Yes", kAnswerYes}, {"No", kAnswerNo}},
    {{"Retry", kAnswerRetry}, {"Cancel", kAnswerCancel}},
};
static_assert(std::extent_v<decltype(kLayouts)> == kBoxRetryCancel + 1);

void WriteAll(int fd, const std::string& s) {
  for (std::size_t done = 0; done < s.size();) {
    ssize_t n = write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += n;
  }
}

// Reads one byte that follows at once, as the bytes of one key's sequence do.
bool NextByte(int fd, char& c) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 50) > 0 && read(fd, &c, 1) == 1;
}

// An Escape key alone, not the start of another key's sequence (arrows, Alt with a letter),
// which is read to its end and dropped.
bool LoneEscape(int fd) {
  char c;
  if (!NextByte(fd, c)) return true;
  if (c == '[' || c == 'O')
    while (NextByte(fd, c) && !(c >= 0x40 && c <= 0x7E)) {
    }
  return false;
}

// What WaitForButton gives for Ctrl-C or Ctrl-\, which end the program once the terminal is
// set back.
const Button kInterrupt{};

const Button* WaitForButton(int fd, const std::vector<Button>& buttons) {
  for (;;) {
    char c;
    ssize_t n = read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return nullptr;
    if (c == '\x03' || c == '\x1c') return &kInterrupt;
    if (c == '\r' || c == '\n') return &buttons.front();
    if (c == '\x1b') {
      if (!LoneEscape(fd)) continue;
      for (const Button& b : buttons)
        if (b.answer == kAnswerCancel) return &b;
      if (buttons.size() == 1) return &buttons.front();
      continue;
    }
    for (const Button& b : buttons)
      if (std::tolower(static_cast<unsigned char>(c)) == std::tolower(b.label[0])) return &b;
  }
}

}  // namespace

int ShowMessageBox(const Text& text, int style, const Text& title) {
  int layout = style & kBoxButtonMask;
  if (layout > kBoxRetryCancel) return kAnswerNone;
  const std::vector<Button>& buttons = kLayouts[layout];
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return kAnswerNone;

  termios saved;
  bool raw = tcgetattr(fd, &saved) == 0;
  if (raw) {
    termios keys = saved;
    // Signal keys are read as keys too, so that the terminal is set back before they act.
    keys.c_lflag &= ~(ICANON | ECHO | ISIG);
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    // Keys typed before the box appeared do not answer it.
    tcsetattr(fd, TCSAFLUSH, &keys);
  }
  std::string screen = "\n[" + TerminalText(title) + "]\n" + TerminalText(text) + "\n";
  for (const Button& b : buttons)
    screen += std::string("(") + b.label[0] + ")" + (b.label + 1) + " ";
  screen += "> ";
  WriteAll(fd, screen);
  const Button* pressed = WaitForButton(fd, buttons);
  WriteAll(fd, std::string(pressed && pressed != &kInterrupt ? pressed->label : "") + "\n");
  if (raw) tcsetattr(fd, TCSANOW, &saved);
  close(fd);
  if (pressed == &kInterrupt) {
    raise(SIGINT);
    return kAnswerNone;
  }
  return pressed ? pressed->answer : kAnswerNone;
}
