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
