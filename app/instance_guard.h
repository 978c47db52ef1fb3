// Keeps a second copy of the program from running beside the first: GuardSingleInstance
// over the platform's instance marker (a named event on Windows, a file lock elsewhere).
#pragma once

#include <optional>

#include "base/text.h"

// Holds the instance marker called name for the life of the process; when another copy
// holds it, shows message (or the default message) in a box under the program's title if
// show is true, then ends the process with status 0. An empty or absent name is replaced by
// a fixed MD5-derived name, which *name then holds. style: the box's style bits.
void GuardSingleInstance(Text* name = nullptr, bool show = false,
                         const std::optional<Text>& message = std::nullopt, int style = 0);
