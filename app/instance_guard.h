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

// The platform layer: a named marker of a running copy, held by the kernel for the process
// that made it and dropped when that process ends in any way. Any byte sequence names one.

// Whether a marker of this name is held now. Any failure counts as no.
bool MarkerHeld(const Text& name);

enum class MarkerCreation { kCreated, kAlreadyHeld, kFailed };

// Makes the marker and holds it for the rest of the process's life; tells whether it was
// already held by another.
MarkerCreation CreateMarker(const Text& name);
