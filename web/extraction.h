// Cutting pieces out of a text by its delimiters. Positions count bytes from 1; a start
// position of 0 or below searches from byte 1. No routine changes its arguments.
#pragma once

#include <string_view>

#include "base/text.h"
#include "base/text_search.h"

// The bytes before the first delimiter found at or after startPosition (always from the
// first byte of the text); empty when there is none.
Text TextBefore(const Text& text, const Text& delimiter, int startPosition = 1,
                bool ignoreCase = false);
// The bytes between the first leftMarker at or after startPosition and the first
// rightMarker after it; empty when either is missing. In the markers (never in the text)
// the token "#\xD2\xFD\xBA\xC5" stands for a double quote.
Text TextBetween(const Text& text, const Text& leftMarker, const Text& rightMarker,
                 int startPosition = 1, bool ignoreCase = false);

// Calls visit(std::string_view piece) for each piece of SplitText(text, delimiter), in order,
// as views into the text rather than copies in a list: for routines that walk thousands of
// pieces and keep few of them.
template <typename Visit>
void ForEachPiece(const Text& text, const Text& delimiter, Visit visit) {
  if (text.empty()) return;
  if (delimiter.empty()) {
    visit(text.view());
    return;
  }
  const std::string_view v = text.view();
  int start = 1;  // where the next piece begins; always the start of a character
  for (int hit; (hit = FindText(text, delimiter, start)) != -1; start = hit + delimiter.size()) {
    visit(v.substr(static_cast<std::size_t>(start) - 1, static_cast<std::size_t>(hit - start)));
  }
  if (start <= text.size()) visit(v.substr(static_cast<std::size_t>(start) - 1));
}
