// Byte texts of a code page to and from the wide strings that Windows' interfaces take.
#pragma once

#include <string>
#include <string_view>

// The system's ANSI code page (CP_ACP), in which a Text's bytes are read.
inline constexpr unsigned kAnsiCodePage = 0;
// GBK, in which the program's own texts are written whatever the system's code page is.
inline constexpr unsigned kGbkCodePage = 936;
inline constexpr unsigned kUtf8CodePage = 65001;

// Empty where the bytes cannot be converted.
std::wstring ToWide(std::string_view bytes, unsigned codePage);
std::string FromWide(std::wstring_view wide, unsigned codePage);
