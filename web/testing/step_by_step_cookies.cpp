/*
 * Merges a submitted and a received cookie string. Spaces are removed from both, and each
 * submitted cookie whose name is not among the received ones is appended after them. Cookies
 * ending in "=deleted" are then dropped, and exact repeats are removed so that only the first copy
 * stays. Both arguments are modified, and the result is stored in submittedCookies and returned.
 */
#include "web/testing/step_by_step_cookies.h"

#include "base/text_ops.h"
#include "base/text_search.h"
#include "web/cookies.h"

namespace {

// TextList indexes from 1. Each new piece is joined with its delimiter and the last delimiter is
// cut off, so "a=1; b=2; a=1" becomes "a=1; b=2".
Text StepByStepJoinUnique(const Text& text, const Text& delimiter) {
  TextList pieces = SplitText(text, delimiter);
  TextList seen;
  Text joined;
  for (int i = 1; i <= pieces.Count(); ++i) {
    if (FindInList(seen, pieces.At(i)) != -1) continue;
    seen.Append(pieces.At(i));
    joined += pieces.At(i) + delimiter;
  }
  return TextLeft(joined, TextLength(joined) - TextLength(delimiter));
}

}  // namespace

Text StepByStepMergeCookies(Text& submittedCookies, Text& receivedCookies) {
  submittedCookies = RemoveSpaces(submittedCookies);
  receivedCookies = RemoveSpaces(receivedCookies);
  TextList submitted = SplitText(submittedCookies, ";");
  TextList merged = SplitText(receivedCookies, ";");
  for (int i = 1; i <= submitted.Count(); ++i) {
    if (!HasCookieName(merged, CookieName(submitted.At(i)))) merged.Append(submitted.At(i));
  }
  Text joined;
  for (int i = 1; i <= merged.Count(); ++i) {
    if (TextRight(merged.At(i), 8) != Text("=deleted")) joined += merged.At(i) + "; ";
  }
  joined = TextLeft(joined, TextLength(joined) - 2);
  submittedCookies = StepByStepJoinUnique(joined, "; ");
  return submittedCookies;
}
