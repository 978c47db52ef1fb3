// The one check of an HTTP date that decides whether a Date: header told the time: the three
// forms HTTP recipients accept, naming a real calendar date and time in GMT.
#pragma once

#include <optional>
#include <string_view>

#include "time/instants.h"

// The second that text names, when text (blanks
// and tabs around it aside) is one of
//   Sun, 06 Nov 1994 08:49:37 GMT    (IMF-fixdate)
//   Sunday, 06-Nov-94 08:49:37 GMT   (obsolete RFC 850 form)
//   Sun Nov  6 08:49:37 1994         (asctime form; the day also as "06")
// with names spelt exactly so (case-sensitive), a year from 1900 on (the Internet Message
// Format's own bound), a day that the month has, hour 0-23, minute and second 0-59. A leap
// second (60) is not taken: seconds since 1970 cannot name it, and one pass without a time
// costs nothing. A two-digit year reads as 1970-2069. The day name must be one, but the
// fields decide the date: a name that disagrees with them is accepted. Nothing otherwise.
std::optional<ServerSecond> CheckHttpDate(std::string_view text);
