// TextList: an ordered list of Text at positions 1 to Count(); reading outside them stops
// the program.
#pragma once

#include <vector>

#include "base/fault.h"
#include "base/text.h"

class TextList {
 public:
  TextList() = default;
  TextList(std::initializer_list<Text> items) : items_(items) {}

  int Count() const { return static_cast<int>(items_.size()); }
  // CheckPosition runs before the position - 1 index, so 0 or Count() + 1 ends the process with a
  // fault report instead of reading outside items_.
  const Text& At(int position) const {
    CheckPosition(position, Count());
    return items_[position - 1];
  }
  Text& At(int position) {
    CheckPosition(position, Count());
    return items_[position - 1];
  }
  void Append(Text item) { items_.push_back(std::move(item)); }
  // A zero or negative count reserves nothing instead of converting to a huge size.
  void Reserve(int count) { items_.reserve(count > 0 ? count : 0); }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  friend bool operator==(const TextList&, const TextList&) = default;

 private:
  std::vector<Text> items_;
};
