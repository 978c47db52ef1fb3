// A message box with no owner window that waits for the user. style holds the platform's
// style bits (buttons in the low four bits: OK, OK/Cancel, Abort/Retry/Ignore,
// Yes/No/Cancel, Yes/No, Retry/Cancel; icons above them); the box is task-modal unless the
// style asks for system-modal. The texts are GBK. Returns the button pressed as an answer
// code; OK, anything else and a box that could not be shown give kAnswerNone (so does a
// button layout beyond those six).
#pragma once

#include "base/text.h"

// Style bits: buttons, icons and modality.
inline constexpr int kBoxOk = 0x0;
inline constexpr int kBoxOkCancel = 0x1;
inline constexpr int kBoxAbortRetryIgnore = 0x2;
inline constexpr int kBoxYesNoCancel = 0x3;
inline constexpr int kBoxYesNo = 0x4;
inline constexpr int kBoxRetryCancel = 0x5;
inline constexpr int kBoxButtonMask = 0xF;
inline constexpr int kBoxStopIcon = 0x10;
inline constexpr int kBoxQuestionIcon = 0x20;
inline constexpr int kBoxSystemModal = 0x1000;
inline constexpr int kBoxTaskModal = 0x2000;

// Answer codes.
inline constexpr int kAnswerNone = 0;  // OK, a failure, anything else
inline constexpr int kAnswerCancel = 1;
inline constexpr int kAnswerAbort = 2;
inline constexpr int kAnswerRetry = 3;
inline constexpr int kAnswerIgnore = 4;
inline constexpr int kAnswerYes = 5;
inline constexpr int kAnswerNo = 6;

int ShowMessageBox(const Text& text, int style, const Text& title);
