// The one stop of the system: an element read outside its list reports the fault and ends
// the process with status -1.
#pragma once

#include <string>

#include "base/end_program.h"
#include "base/program_name.h"

enum class Fault { kPastCount = 1, kBelowOne = 4 };

[[noreturn]] inline void FaultStop(Fault fault, long long position, long long count) {
  const char* meaning =
      fault == Fault::kBelowOne ? "element position below 1" : "element position past the count";
  ReportFaultAndExit(std::string(kProgramName) + " fault " +
                     std::to_string(static_cast<int>(fault)) + ": " + meaning + " (position " +
                     std::to_string(position) + ", count " + std::to_string(count) + ")");
}

// Checks a 1-based position against a count; stops the program when it is outside.
inline void CheckPosition(long long position, long long count) {
  if (position < 1) FaultStop(Fault::kBelowOne, position, count);
  if (position > count) FaultStop(Fault::kPastCount, position, count);
}
