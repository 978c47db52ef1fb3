// Instance marker names that no earlier test has used.
#pragma once

#include <chrono>
#include <string>

#include "base/text.h"

inline Text FreshMarkerName(const std::string& tail = "") {
  return Text("marker-test-" +
              std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + tail);
}
