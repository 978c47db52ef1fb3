// Reads the three HTTP date forms character by character, then checks the day against the
// month's length, so that a day the month lacks (31 February) is no date.
#include "time/http_date_check.h"

#include <array>

#include "time/calendar.h"

namespace {

constexpr std::array<std::string_view, 7> kDayNames = {"Sun", "Mon", "Tue", "Wed",
                                                       "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 7> kLongDayNames = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// RFC 5322, whose date the IMF-fixdate is a subset of: "any numeric year 1900 or later".
constexpr int kFirstYear = 1900;
// The RFC 850 form's two-digit year: from this on, the 1900s; below it, the 2000s.
constexpr int kTwoDigitYearPivot = 70;

// Reads what the text begins with, advancing past it on success.
class Reader {
 public:
  explicit Reader(std::string_view text) : rest_(text) {}

  bool Literal(std::string_view expected) {
    if (!rest_.starts_with(expected)) return false;
    rest_.remove_prefix(expected.size());
    return true;
  }

  // Exactly count (at most four) decimal digits.
  bool Digits(int count, int16_t& value) {
    if (rest_.size() < static_cast<std::size_t>(count)) return false;
    value = 0;
    for (int i = 0; i < count; ++i) {
      char c = rest_[i];
      if (c < '0' || c > '9') return false;
      value = static_cast<int16_t>(value * 10 + (c - '0'));
    }
    rest_.remove_prefix(count);
    return true;
  }

  // The position in names of the name the text begins with, or -1.
  template <std::size_t N>
  int Name(const std::array<std::string_view, N>& names) {
    for (std::size_t i = 0; i < N; ++i) {
      if (Literal(names[i])) return static_cast<int>(i);
    }
    return -1;
  }

  // "hh:mm:ss".
  bool TimeOfDay(DateTimeFields& fields) {
    return Digits(2, fields.hour) && Literal(":") && Digits(2, fields.minute) && Literal(":") &&
           Digits(2, fields.second);
  }

  bool Month(DateTimeFields& fields) {
    fields.month = static_cast<int16_t>(Name(kMonthNames) + 1);
    return fields.month > 0;
  }

  bool AtEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

// "06 Nov 1994 08:49:37 GMT", after "Sun, ".
bool ReadImfFixdate(Reader& reader, DateTimeFields& fields) {
  return reader.Digits(2, fields.day) && reader.Literal(" ") && reader.Month(fields) &&
         reader.Literal(" ") && reader.Digits(4, fields.year) && reader.Literal(" ") &&
         reader.TimeOfDay(fields) && reader.Literal(" GMT");
}

// "06-Nov-94 08:49:37 GMT", after "Sunday, ".
bool ReadRfc850Date(Reader& reader, DateTimeFields& fields) {
  int16_t year = 0;
  if (!reader.Digits(2, fields.day) || !reader.Literal("-") || !reader.Month(fields) ||
      !reader.Literal("-") || !reader.Digits(2, year) || !reader.Literal(" ") ||
      !reader.TimeOfDay(fields) || !reader.Literal(" GMT")) {
    return false;
  }
  fields.year = static_cast<int16_t>(year + (year >= kTwoDigitYearPivot ? 1900 : 2000));
  return true;
}

// "Nov  6 08:49:37 1994" (or "Nov 06"), after "Sun ".
bool ReadAsctimeDate(Reader& reader, DateTimeFields& fields) {
  if (!reader.Month(fields) || !reader.Literal(" ")) return false;
  bool day = reader.Literal(" ") ? reader.Digits(1, fields.day) : reader.Digits(2, fields.day);
  return day && reader.Literal(" ") && reader.TimeOfDay(fields) && reader.Literal(" ") &&
         reader.Digits(4, fields.year);
}

// The day name says which form follows; "Sunday" is tried before "Sun".
bool ReadForm(Reader& reader, DateTimeFields& fields) {
  if (reader.Name(kLongDayNames) >= 0)
    return reader.Literal(", ") && ReadRfc850Date(reader, fields);
  if (reader.Name(kDayNames) < 0) return false;
  if (reader.Literal(", ")) return ReadImfFixdate(reader, fields);
  return reader.Literal(" ") && ReadAsctimeDate(reader, fields);
}

}  // namespace

std::optional<ServerSecond> CheckHttpDate(std::string_view text) {
  Reader reader(TrimBlanks(text));
  DateTimeFields fields;
  if (!ReadForm(reader, fields) || !reader.AtEnd()) return std::nullopt;
  if (fields.year < kFirstYear || fields.day < 1 || fields.hour > 23 || fields.minute > 59 ||
      fields.second > 59) {
    return std::nullopt;
  }
  if (fields.day > DaysInMonth(fields.year, fields.month)) return std::nullopt;
  return SecondOf(fields);
}
