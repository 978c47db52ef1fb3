// POSIX backend of terminal_text.h: only iconv and the POSIX locale calls; nothing Linux-only.
// Through iconv, with the code set that the environment's locale names.
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>

#include "base/terminal_text.h"

namespace {

// The iconv target a text is written in: the locale's code set, or UTF-8 where the locale is
// plain ASCII or cannot be loaded; characters the code set lacks become look-alikes.
std::string TargetCodeSet() {
  std::string codeset;
  if (locale_t locale = newlocale(LC_CTYPE_MASK, "", locale_t{})) {
    codeset = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
  }
  if (codeset.empty() || codeset == "ANSI_X3.4-1968" || codeset == "ASCII" ||
      codeset == "US-ASCII") {
    codeset = "UTF-8";
  }
  codeset += "//TRANSLIT";
  return codeset;
}

}  // namespace

std::string TerminalText(const Text& gbk) {
  iconv_t cd = iconv_open(TargetCodeSet().c_str(), "GBK");
  if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open("UTF-8", "GBK");
  if (cd == reinterpret_cast<iconv_t>(-1)) return gbk.str();
  std::string in = gbk.str(), out;
  char* inPtr = in.data();
  size_t inLeft = in.size();
  char buffer[256];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buffer, outPtr - buffer);
    if (done == static_cast<size_t>(-1) && errno != E2BIG) {
      // A byte that is not GBK (or a character with no look-alike): show it as unknown and go
      // on after it.
      out += '?';
      ++inPtr;
      --inLeft;
    }
  }
  iconv_close(cd);
  return out;
}
