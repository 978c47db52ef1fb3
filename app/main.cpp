// The process entry and start-up: the right to set the clock, the instance guard, the
// prompt, then the calibration loop on Yes.
#include "app/calibration.h"
#include "app/clock_right.h"
#include "app/instance_guard.h"
#include "app/program_texts.h"
#include "base/end_program.h"
#include "base/message_box.h"

namespace {

void RunStartup() {
  Text title = kProgramTitle;
  GuardSingleInstance(&title, true, Text(kAlreadyRunningText), kBoxStopIcon | kBoxOk);
  int answer = ShowMessageBox(Text(kStartPromptText), kBoxQuestionIcon | kBoxYesNo, title);
  if (answer != kAnswerYes) EndProgram(0);
  CalibrateForever();
}

}  // namespace

int main() {
  RequireClockRight();
  RunStartup();
  return 0;
}
