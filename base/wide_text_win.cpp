// Windows backend of wide_text.h: only the code page conversion calls; nothing portable.
// Through MultiByteToWideChar and WideCharToMultiByte.
#include <windows.h>

#include "base/wide_text.h"

// Two calls: the first, without a buffer, returns the wide characters needed; the second fills a
// string of that size. A count of zero or less from either call gives an empty string.
std::wstring ToWide(std::string_view bytes, unsigned codePage) {
  if (bytes.empty()) return {};
  int n =
      MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(n, L'\0');
  n = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(),
                          n);
  wide.resize(n > 0 ? n : 0);
  return wide;
}

// Same two-call sizing toward bytes, with no default character given; a failed call again gives an
// empty string.
std::string FromWide(std::wstring_view wide, unsigned codePage) {
  if (wide.empty()) return {};
  int n = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                              nullptr, nullptr);
  if (n <= 0) return {};
  std::string bytes(n, '\0');
  n = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), n,
                          nullptr, nullptr);
  bytes.resize(n > 0 ? n : 0);
  return bytes;
}
