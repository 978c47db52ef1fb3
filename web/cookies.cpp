#include "web/cookies.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes_ops.h"
#include "base/text_ops.h"
#include "base/text_search.h"
#include "web/extraction.h"

namespace {

const Text kPairSeparator = ";";
const Text kMergedSeparator = "; ";
constexpr std::string_view kDeleted = "=deleted";

// Which keys are the first of their value, found by sorting views of them with their
// positions: O(n log n) in every case, deterministic, with no hashing that chosen input could
// make collide. The texts come from the network, so a server that sends thousands of cookies
// gets no quadratic walk.
std::vector<bool> FirstOccurrences(const std::vector<std::string_view>& keys) {
  // Each entry carries its key's first eight bytes as a number, in byte order, so that most
  // comparisons settle without reaching into the text.
  struct Entry {
    std::uint64_t head;
    std::string_view key;
    std::uint32_t position;
  };
  auto head = [](std::string_view key) {
    std::uint64_t h = 0;
    for (std::size_t i = 0; i < 8; ++i)
      h = h << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    return h;
  };
  std::vector<Entry> entries;
  entries.reserve(keys.size());
  for (std::string_view key : keys)
    entries.push_back({head(key), key, static_cast<std::uint32_t>(entries.size())});
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.head != b.head) return a.head < b.head;
    const int order = a.key.compare(b.key);
    return order != 0 ? order < 0 : a.position < b.position;
  });
  std::vector<bool> first(keys.size(), false);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i == 0 || entries[i].key != entries[i - 1].key) first[entries[i].position] = true;
  }
  return first;
}

// The kept pieces joined by delimiter, with no delimiter after the last.
std::string Joined(const std::vector<std::string_view>& pieces, const std::vector<bool>& kept,
                   std::string_view delimiter, std::size_t room) {
  std::string joined;
  joined.reserve(room);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (kept[i]) joined.append(pieces[i]).append(delimiter);
  }
  joined.resize(joined.size() >= delimiter.size() ? joined.size() - delimiter.size() : 0);
  return joined;
}

}  // namespace

// The received pairs, then each submitted pair whose name no received pair and no earlier
// submitted pair has (the first of its name when received and submitted names are taken in
// that order); the result is the one the step-by-step walk with HasCookieName gives.
Text MergeCookies(Text& submittedCookies, Text& receivedCookies) {
  submittedCookies = RemoveSpaces(submittedCookies);
  receivedCookies = RemoveSpaces(receivedCookies);
  std::vector<std::string_view> pairs;
  ForEachPiece(receivedCookies, kPairSeparator, [&](std::string_view p) { pairs.push_back(p); });
  const std::size_t receivedCount = pairs.size();
  ForEachPiece(submittedCookies, kPairSeparator, [&](std::string_view p) { pairs.push_back(p); });

  std::vector<Text> names;
  names.reserve(pairs.size());
  std::vector<std::string_view> nameViews;
  nameViews.reserve(pairs.size());
  for (std::string_view pair : pairs) {
    names.push_back(CookieName(Text(pair)));
    nameViews.push_back(names.back().view());
  }
  std::vector<bool> kept = FirstOccurrences(nameViews);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    // Every received pair stays; deleted cookies go, and a pair of fewer than 8 bytes never
    // ends in "=deleted".
    if (i < receivedCount) kept[i] = true;
    if (pairs[i].ends_with(kDeleted)) kept[i] = false;
  }
  const std::size_t room = submittedCookies.str().size() + receivedCookies.str().size() +
                           kMergedSeparator.str().size() * pairs.size();
  std::string merged = Joined(pairs, kept, kMergedSeparator.view(), room);
  submittedCookies = JoinUnique(Text(std::move(merged)), kMergedSeparator, 1);
  return submittedCookies;
}

Text CookieName(const Text& pair) {
  int equals = FindText(pair, "=", 1);
  return TrimSpaces(equals == -1 ? pair : TextLeft(pair, equals - 1));
}

bool HasCookieName(const TextList& list, const Text& name) {
  for (int i = 1; i <= list.Count(); ++i) {
    if (CookieName(list.At(i)) == name) return true;
  }
  return false;
}

Text JoinUnique(const Text& text, const Text& delimiter, int splitMode) {
  TextList characters;
  std::vector<std::string_view> pieces;
  if (splitMode != 0) {
    ForEachPiece(text, delimiter, [&](std::string_view p) { pieces.push_back(p); });
  } else {
    SplitCharacters(text, characters);
    for (const Text& c : characters)
      pieces.push_back(c.view());
  }
  const std::size_t room = text.str().size() + (pieces.size() + 1) * delimiter.str().size();
  return Text(Joined(pieces, FirstOccurrences(pieces), delimiter.view(), room));
}

int SplitCharacters(const Text& text, TextList& list) {
  list = TextList();
  const Bytes bytes = TextToBytes(text);
  const int n = BytesLength(bytes);
  for (int i = 1; i <= n;) {
    int width = 1;
    if (i < n && (bytes.At(i) >= 0x81 || (bytes.At(i) == '\r' && bytes.At(i + 1) == '\n'))) {
      width = 2;
    }
    list.Append(BytesToText(BytesMid(bytes, i, width)));
    i += width;
  }
  return list.Count();
}

int FindInList(const TextList& list, const Text& text) {
  for (int i = 1; i <= list.Count(); ++i) {
    if (list.At(i) == text) return i;
  }
  return -1;
}
