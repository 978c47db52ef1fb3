// The program's GBK texts as the terminal gets them, under the locales a Linux system has.
#include "base/terminal_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Leaves LC_ALL alone to name the locale; nullptr names none, as in a fresh root shell.
void UseLocale(const char* locale) {
  unsetenv("LANG");
  unsetenv("LC_CTYPE");
  if (locale)
    setenv("LC_ALL", locale, 1);
  else
    unsetenv("LC_ALL");
}

TEST(TerminalText, ConvertsToTheLocalesCodeSetOrElseUtf8) {
  // "程序已运行" and "是否启动Kestrival？" in GBK.
  const Text kRunning = "\xB3\xCC\xD0\xF2\xD2\xD1\xD4\xCB\xD0\xD0";
  const Text kPrompt = "\xCA\xC7\xB7\xF1\xC6\xF4\xB6\xAFKestrival\xA3\xBF";
  struct Case {
    const char* locale;
    Text gbk;
    std::string shown;
  } cases[] = {
      {"C.UTF-8", kRunning, "程序已运行"},
      {"C.UTF-8", kPrompt, "是否启动Kestrival？"},
      {"C.UTF-8", "plain ASCII", "plain ASCII"},
      {"C.UTF-8", "", ""},
      // Plain ASCII cannot show Chinese: UTF-8 then, never raw GBK bytes or question marks.
      {"C", kRunning, "程序已运行"},
      {"POSIX", kPrompt, "是否启动Kestrival？"},
      {nullptr, kPrompt, "是否启动Kestrival？"},
      {"xx_XX.UTF-8", kRunning, "程序已运行"},  // a locale the system lacks
      // A byte that is not GBK, or a lead byte with nothing after it, shows as '?'.
      {"C.UTF-8",
       "a\xFF"
       "b",
       "a?b"},
      {"C", "\xFF\xB3\xCC", "?程"},
      {"C.UTF-8", "a\xB3", "a?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.locale ? c.locale : "no locale") << " "
                                    << testing::PrintToString(c.gbk.str()));
    UseLocale(c.locale);
    EXPECT_EQ(TerminalText(c.gbk), c.shown);
  }
}

}  // namespace
