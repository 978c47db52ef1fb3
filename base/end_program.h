// Ending the process at once, with standard output flushed first.
#pragma once

#include <string>

// Ends the process with an exit status.
[[noreturn]] void EndProgram(int status);

// Shows a fault report to the user and ends the process with status -1. Console programs
// write it to standard error; a Windows GUI program, having none, also shows a box.
[[noreturn]] void ReportFaultAndExit(const std::string& report);
