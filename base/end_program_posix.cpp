// POSIX backend of end_program.h: only _exit and the C streams, which any POSIX system has.
#include <unistd.h>

#include <cstdio>

#include "base/end_program.h"

void EndProgram(int status) {
  std::fflush(stdout);
  _exit(status);
}

void ReportFaultAndExit(const std::string& report) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", report.c_str());
  std::fflush(stderr);
  EndProgram(-1);
}
