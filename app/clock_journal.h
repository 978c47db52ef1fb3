// What the calibration says of its corrections: one line for each step of the clock and each
// change of its rate. The Linux program writes it on its terminal, after the local time; the
// Windows program stays silent, since its user interface is its two boxes.
#pragma once

#include "base/text.h"

// what: the line's GBK text, without the time.
void NoteClockChange(const Text& what);
