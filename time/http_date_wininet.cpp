// WinINet backend of ConvertHttpDate (http_date.h): only InternetTimeToSystemTimeA.
// HTTP dates through wininet's InternetTimeToSystemTimeA, looked up by name at first use.
// The conversion reports success on any text, filling what it cannot read from the current
// time, so its flag is dropped; the calibration trusts a date only where the portable HTTP
// date check reads the same second.
#include <windows.h>

#include <bit>

#include "time/http_date.h"

namespace {

using InternetTimeToSystemTimeFn = BOOL(WINAPI*)(LPCSTR, SYSTEMTIME*, DWORD);

InternetTimeToSystemTimeFn LoadConversion() {
  HMODULE wininet = LoadLibraryA("wininet.dll");
  if (!wininet) return nullptr;
  return reinterpret_cast<InternetTimeToSystemTimeFn>(
      reinterpret_cast<void*>(GetProcAddress(wininet, "InternetTimeToSystemTimeA")));
}

}  // namespace

void ConvertHttpDate(const Text& dateText, DateTimeFields& record) {
  static const InternetTimeToSystemTimeFn convert = LoadConversion();
  if (!convert) return;
  // The fields are laid out as a SYSTEMTIME, signed where it is unsigned: a WORD above 32767
  // reads back as a negative number.
  SYSTEMTIME time = std::bit_cast<SYSTEMTIME>(record);
  convert(dateText.c_str(), &time, 0);
  record = std::bit_cast<DateTimeFields>(time);
}
