// The terminal dialog, shown by a child process on a pseudo-terminal and answered there.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "base/message_box.h"

namespace {

// The status of a box that was still waiting, unanswered, when the test gave up.
constexpr int kUnanswered = -1;

struct Outcome {
  int status = kUnanswered;  // the child's exit status, the answer
  std::string screen;
};

// Reads what the child writes until want appears (or, with want empty, until it closes the
// terminal), giving up after five seconds.
void ReadUntil(int master, std::string& screen, const std::string& want) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (want.empty() || screen.find(want) == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{master, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return;
    char buffer[256];
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) return;
    screen.append(buffer, n);
  }
}

// Shows the box in a child on a new pseudo-terminal, types keys once it asks, and returns
// the child's exit status (the answer) and the screen.
Outcome AnswerBox(const Text& text, int style, const Text& title, const std::string& keys,
                  const char* locale = "C.UTF-8") {
  Outcome outcome;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    setenv("LC_ALL", locale, 1);
    _exit(ShowMessageBox(text, style, title));
  }
  EXPECT_GT(pid, 0);
  ReadUntil(master, outcome.screen, " > ");
  EXPECT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  ReadUntil(master, outcome.screen, "");
  int status = 0;
  // A box still waiting has not been answered: its status stays kUnanswered.
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  close(master);
  if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  return outcome;
}

TEST(TerminalMessageBox, EachLayoutAnswersByKey) {
  struct Case {
    int style;
    const char* keys;
    int answer;
    const char* buttons;
  } cases[] = {
      {kBoxOk, "\r", kAnswerNone, "(O)K > "},
      {kBoxOk, "\x1b", kAnswerNone, "(O)K > "},
      {kBoxOkCancel, "\r", kAnswerNone, "(O)K (C)ancel > "},
      {kBoxOkCancel, "c", kAnswerCancel, ""},
      {kBoxOkCancel, "\x1b", kAnswerCancel, ""},
      {kBoxAbortRetryIgnore, "\r", kAnswerAbort, "(A)bort (R)etry (I)gnore > "},
      {kBoxAbortRetryIgnore, "r", kAnswerRetry, ""},
      {kBoxAbortRetryIgnore, "i", kAnswerIgnore, ""},
      {kBoxAbortRetryIgnore, "\x1b", kUnanswered, ""},  // Escape does nothing without Cancel
      {kBoxAbortRetryIgnore, "zqR", kAnswerRetry, ""},  // nor do other keys; letters in any case
      {kBoxYesNoCancel, "\r", kAnswerYes, "(Y)es (N)o (C)ancel > "},
      {kBoxYesNoCancel, "n", kAnswerNo, ""},
      {kBoxYesNoCancel, "C", kAnswerCancel, ""},
      {kBoxYesNoCancel, "\x1b[Ay", kAnswerYes, ""},  // an arrow key's sequence is not Escape
      {kBoxYesNo, "\n", kAnswerYes, "(Y)es (N)o > "},
      {kBoxYesNo, "n", kAnswerNo, ""},
      {kBoxRetryCancel, "\r", kAnswerRetry, "(R)etry (C)ancel > "},
      {kBoxRetryCancel, "c", kAnswerCancel, ""},
      {kBoxStopIcon, "\r", kAnswerNone, "(O)K > "},  // icons and modality keep the buttons
      {kBoxQuestionIcon | kBoxYesNo, "y", kAnswerYes, "(Y)es (N)o > "},
      {kBoxSystemModal | kBoxQuestionIcon | kBoxYesNo, "n", kAnswerNo, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << " keys " << c.keys);
    Outcome o = AnswerBox("text", c.style, "Kestrival", c.keys);
    EXPECT_EQ(o.status, c.answer);
    EXPECT_NE(o.screen.find(std::string("[Kestrival]\r\ntext\r\n") + c.buttons), std::string::npos)
        << o.screen;
  }
}

TEST(TerminalMessageBox, TextsAreShownInTheTerminalsEncoding) {
  // "程序已运行" under the title "是否启动Kestrival？", in GBK.
  Text text = "\xB3\xCC\xD0\xF2\xD2\xD1\xD4\xCB\xD0\xD0";
  Text title = "\xCA\xC7\xB7\xF1\xC6\xF4\xB6\xAFKestrival\xA3\xBF";
  Outcome utf8 = AnswerBox(text, kBoxOk, title, "\r");
  EXPECT_NE(utf8.screen.find("[是否启动Kestrival？]\r\n程序已运行\r\n"), std::string::npos)
      << utf8.screen;
  // The C locale's ASCII cannot show them: they come as UTF-8, never as raw GBK bytes.
  Outcome ascii = AnswerBox(text, kBoxOk, title, "\r", "C");
  EXPECT_EQ(ascii.screen.find("\xB3\xCC"), std::string::npos);
  EXPECT_NE(ascii.screen.find("[是否启动Kestrival？]\r\n程序已运行\r\n"), std::string::npos)
      << ascii.screen;
  // A byte that is not GBK is shown as unknown and the rest still comes through.
  Outcome broken = AnswerBox(
      "a\xFF"
      "b",
      kBoxOk, "t", "\r");
  EXPECT_NE(broken.screen.find("[t]\r\na?b\r\n"), std::string::npos) << broken.screen;
}

TEST(TerminalMessageBox, InterruptEndsTheProgramWithTheTerminalSetBack) {
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) _exit(ShowMessageBox("text", kBoxYesNo, "title"));
  ASSERT_GT(pid, 0);
  std::string screen;
  ReadUntil(master, screen, " > ");
  ASSERT_EQ(write(master, "\x03", 1), 1);
  ReadUntil(master, screen, "");
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  termios after{};
  ASSERT_EQ(tcgetattr(master, &after), 0);
  EXPECT_TRUE(after.c_lflag & ECHO);
  EXPECT_TRUE(after.c_lflag & ICANON);
  close(master);
}

TEST(TerminalMessageBox, NoTerminalAnswersZeroAtOnce) {
  pid_t pid = fork();
  if (pid == 0) {
    setsid();  // a new session has no controlling terminal
    _exit(ShowMessageBox("text", kBoxYesNo, "Kestrival") == kAnswerNone ? 42 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 42);
}

}  // namespace
