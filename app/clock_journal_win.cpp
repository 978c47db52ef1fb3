// Windows backend of clock_journal.h: nothing. The program's user interface is its two boxes.
#include "app/clock_journal.h"

void NoteClockChange(const Text&) {}
