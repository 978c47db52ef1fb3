// Windows backend of message_box.h: only MessageBoxW and the mapping of its answers.
#include <windows.h>

#include "base/message_box.h"
#include "base/wide_text.h"

// The style bits are MessageBox's own and are handed to it unchanged.
static_assert(kBoxOk == MB_OK && kBoxOkCancel == MB_OKCANCEL &&
              kBoxAbortRetryIgnore == MB_ABORTRETRYIGNORE && kBoxYesNoCancel == MB_YESNOCANCEL &&
              kBoxYesNo == MB_YESNO && kBoxRetryCancel == MB_RETRYCANCEL &&
              kBoxButtonMask == MB_TYPEMASK && kBoxStopIcon == MB_ICONSTOP &&
              kBoxQuestionIcon == MB_ICONQUESTION && kBoxSystemModal == MB_SYSTEMMODAL &&
              kBoxTaskModal == MB_TASKMODAL);

// The texts are GBK whatever the machine's ANSI code page is, so they are widened from GBK
// rather than handed to the ANSI box.
int ShowMessageBox(const Text& text, int style, const Text& title) {
  if (!(style & kBoxSystemModal)) style |= kBoxTaskModal;
  switch (MessageBoxW(nullptr, ToWide(text.view(), kGbkCodePage).c_str(),
                      ToWide(title.view(), kGbkCodePage).c_str(), static_cast<UINT>(style))) {
    case IDCANCEL:
      return kAnswerCancel;
    case IDABORT:
      return kAnswerAbort;
    case IDRETRY:
      return kAnswerRetry;
    case IDIGNORE:
      return kAnswerIgnore;
    case IDYES:
      return kAnswerYes;
    case IDNO:
      return kAnswerNo;
    default:
      return kAnswerNone;
  }
}
