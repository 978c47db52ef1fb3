#include <windows.h>

#include "base/message_box.h"
#include "base/wide_text.h"

// The texts are GBK whatever the machine's ANSI code page is, so they are widened from GBK
// rather than handed to the ANSI box.
int ShowMessageBox(const Text& text, int style, const Text& title) {
  UINT type = static_cast<UINT>(style);
  if (!(type & MB_SYSTEMMODAL)) type |= MB_TASKMODAL;
  switch (MessageBoxW(nullptr, ToWide(text.view(), kGbkCodePage).c_str(),
                      ToWide(title.view(), kGbkCodePage).c_str(), type)) {
    case IDCANCEL:
      return 1;
    case IDABORT:
      return 2;
    case IDRETRY:
      return 3;
    case IDIGNORE:
      return 4;
    case IDYES:
      return 5;
    case IDNO:
      return 6;
    default:
      return 0;
  }
}
