// Code pages to wide strings and back, through the real Windows conversions.
#include "base/wide_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each case is checked four ways, so one wide string ties the GBK bytes to the UTF-8 bytes: both
// decode to it and both are rebuilt from it. The empty case takes each function's early return.
TEST(WideText, GbkAndUtf8ThroughWideStrings) {
  struct Case {
    std::string gbk;
    std::wstring wide;
    std::string utf8;
  } cases[] = {
      {"\xB3\xCC\xD0\xF2\xD2\xD1\xD4\xCB\xD0\xD0", L"\u7A0B\u5E8F\u5DF2\u8FD0\u884C", "程序已运行"},
      {"\xCA\xC7\xB7\xF1\xC6\xF4\xB6\xAFKestrival\xA3\xBF",
       L"\u662F\u5426\u542F\u52A8Kestrival\uFF1F", "是否启动Kestrival？"},
      {"plain ASCII", L"plain ASCII", "plain ASCII"},
      {"", L"", ""},
  };
  for (const auto& c : cases) {
    // Labels each failure with the case's UTF-8 text.
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(ToWide(c.gbk, kGbkCodePage), c.wide);
    EXPECT_EQ(FromWide(c.wide, kGbkCodePage), c.gbk);
    EXPECT_EQ(ToWide(c.utf8, kUtf8CodePage), c.wide);
    EXPECT_EQ(FromWide(c.wide, kUtf8CodePage), c.utf8);
  }
}

}  // namespace
