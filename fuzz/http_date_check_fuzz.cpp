// Random texts through the HTTP date check, beside a strict reading of the same three forms
// made another way (regular expressions, and the C library's timegm for the calendar): both
// take the same texts and name the same instant. The same text as a response's Date: header
// through the network time query: the second it gives the loop to write, when it gives one,
// is the strict reading's.
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <regex>
#include <string>

#include "app/network_time.h"
#include "time/http_date_check.h"

namespace {

const std::string kDay = "(Mon|Tue|Wed|Thu|Fri|Sat|Sun)";
const std::string kLongDay = "(Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday)";
const std::string kMonth = "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)";
const std::string kTime = "([0-9]{2}):([0-9]{2}):([0-9]{2})";
const std::string kBlanks = "[ \t]*";

int MonthNumber(const std::string& name) {
  return static_cast<int>(std::string("JanFebMarAprMayJunJulAugSepOctNovDec").find(name)) / 3 + 1;
}

std::optional<int64_t> StrictReading(const std::string& text) {
  static const std::regex imf(kBlanks + kDay + ", ([0-9]{2}) " + kMonth + " ([0-9]{4}) " + kTime +
                              " GMT" + kBlanks);
  static const std::regex rfc850(kBlanks + kLongDay + ", ([0-9]{2})-" + kMonth + "-([0-9]{2}) " +
                                 kTime + " GMT" + kBlanks);
  static const std::regex asctime(kBlanks + kDay + " " + kMonth + " ([0-9]{2}| [0-9]) " + kTime +
                                  " ([0-9]{4})" + kBlanks);
  std::smatch m;
  std::tm fields{};
  int year = 0, timeAt = 5;  // the group where the time of day begins
  if (std::regex_match(text, m, imf)) {
    fields.tm_mday = std::stoi(m[2]);
    fields.tm_mon = MonthNumber(m[3]) - 1;
    year = std::stoi(m[4]);
  } else if (std::regex_match(text, m, rfc850)) {
    fields.tm_mday = std::stoi(m[2]);
    fields.tm_mon = MonthNumber(m[3]) - 1;
    year = std::stoi(m[4]);
    year += year < 70 ? 2000 : 1900;
  } else if (std::regex_match(text, m, asctime)) {
    fields.tm_mon = MonthNumber(m[2]) - 1;
    fields.tm_mday = std::stoi(m[3]);
    timeAt = 4;
    year = std::stoi(m[7]);
  } else {
    return std::nullopt;
  }
  fields.tm_hour = std::stoi(m[timeAt]);
  fields.tm_min = std::stoi(m[timeAt + 1]);
  fields.tm_sec = std::stoi(m[timeAt + 2]);
  fields.tm_year = year - 1900;
  if (year < 1900 || fields.tm_hour > 23 || fields.tm_min > 59 || fields.tm_sec > 59)
    return std::nullopt;
  const std::tm asRead = fields;
  time_t instant = timegm(&fields);  // moves a day the month lacks into the next month
  if (fields.tm_mday != asRead.tm_mday || fields.tm_mon != asRead.tm_mon ||
      fields.tm_year != asRead.tm_year) {
    return std::nullopt;
  }
  return instant;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::optional<ServerSecond> strict;
  if (std::optional<int64_t> seconds = StrictReading(text))
    strict = ServerSecond(std::chrono::seconds(*seconds));
  if (CheckHttpDate(text) != strict) std::abort();
  // A header line holds no line end and no zero byte.
  if (text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) return 0;
  TimeQueryOutcome outcome = QueryNetworkTime([&](const Text&, Text& headers) {
    headers = Text("Date:" + text + "\r\n");
    return 200;
  });
  if (outcome.serverSecond && outcome.serverSecond != strict) std::abort();
  return 0;
}
