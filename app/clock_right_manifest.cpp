// Manifest backend of clock_right.h: the right comes from the application manifest, so no
// platform call belongs here.
#include "app/clock_right.h"

// The manifest's requireAdministrator level makes Windows start the program only with the
// right to set the clock.
void RequireClockRight() {}
