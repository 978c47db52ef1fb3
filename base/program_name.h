// The program's name: the title of its boxes and fault reports, and the name of its
// instance marker.
#pragma once

inline constexpr char kProgramName[] = "Kestrival";
