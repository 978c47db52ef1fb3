/*
 * Starts the program by guarding against a second instance under the program title, then asking
 * whether to start; any answer but yes ends it, otherwise calibration runs.
 */
#include "app/startup.h"

#include "app/calibration.h"
#include "app/instance_guard.h"
#include "app/program_texts.h"
#include "base/end_program.h"
#include "base/message_box.h"

void RunStartup() {
  Text title = kProgramTitle;
  GuardSingleInstance(&title, true, Text(kAlreadyRunningText), kBoxStopIcon | kBoxOk);
  int answer = ShowMessageBox(Text(kStartPromptText), kBoxQuestionIcon | kBoxYesNo, title);
  if (answer != kAnswerYes) EndProgram(0);
  CalibrateForever();
}
