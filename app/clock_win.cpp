// Windows backend of clock.h: only SetSystemTime, Get/SetSystemTimeAdjustment and the
// privilege the adjustment needs; when and what to correct is portable.
// An instant goes to the clock as UTC fields: in a daylight-saving fold local fields name two
// instants. The rate is the time adjustment: so many 100 ns units added to the clock at each
// of its ticks of a fixed increment. A slew is a correction of a few units on top of the
// learned rate, ended by this program when its time is up; the adjustment outlives the
// process, so the correction is kept under kWindowsMostCorrectionPpm: a kill in the middle of
// a slew leaves the clock off its learned rate by no more than that.
#include <windows.h>

#include <bit>
#include <cmath>

#include "app/clock.h"
#include "time/calendar.h"

namespace {

// The years a SYSTEMTIME's clock takes.
constexpr int kFirstYear = 1601;
constexpr int kLastYear = 30827;

// What this program has set: the learned rate and a slew's correction, in adjustment units.
struct Adjustment {
  DWORD increment = 0;  // the clock's tick, in 100 ns units; 0 until read
  long learned = 0;
  long correction = 0;
  MonotonicTime correctionEnds;
};

Adjustment& Current() {
  static Adjustment adjustment;
  return adjustment;
}

double UnitPpm(DWORD increment) {
  return 1e6 / increment;
}

// The adjustment needs the right to set the time enabled in the process's token; the
// manifest's administrator level grants it, disabled.
bool EnableTimeRight() {
  static const bool enabled = [] {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
      return false;
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    bool ok =
        LookupPrivilegeValueA(nullptr, "SeSystemtimePrivilege", &privileges.Privileges[0].Luid) &&
        AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
        GetLastError() == ERROR_SUCCESS;
    CloseHandle(token);
    return ok;
  }();
  return enabled;
}

// The platform's adjustment as it stands, in units past the increment; nothing where it
// cannot be read. A disabled adjustment runs the clock at its nominal rate.
std::optional<long> ReadUnits(Adjustment& adjustment) {
  DWORD units = 0, increment = 0;
  BOOL disabled = TRUE;
  if (!GetSystemTimeAdjustment(&units, &increment, &disabled) || increment == 0)
    return std::nullopt;
  long past = disabled ? 0 : static_cast<long>(units) - static_cast<long>(increment);
  // The first reading is the rate this program starts from and keeps until it sets its own.
  if (adjustment.increment == 0) adjustment.learned = past;
  adjustment.increment = increment;
  return past;
}

bool Apply(const Adjustment& adjustment) {
  return EnableTimeRight() &&
         SetSystemTimeAdjustment(static_cast<DWORD>(static_cast<long>(adjustment.increment) +
                                                    adjustment.learned + adjustment.correction),
                                 FALSE) != FALSE;
}

// The correction of a slew, in units: the most that stays under the bound.
long CorrectionUnits(DWORD increment) {
  return static_cast<long>(kWindowsMostCorrectionPpm / UnitPpm(increment));
}

}  // namespace

// SYSTEMTIME holds milliseconds: the nearest one lands within half a millisecond.
bool WriteClockInstant(Instant instant) {
  std::optional<DateTimeFields> fields =
      UtcFields(std::chrono::round<std::chrono::milliseconds>(instant));
  if (!fields || fields->year < kFirstYear || fields->year > kLastYear) return false;
  SYSTEMTIME utc = std::bit_cast<SYSTEMTIME>(*fields);
  return SetSystemTime(&utc) != FALSE;
}

ClockOffset SlewDuration(ClockOffset amount) {
  Adjustment& adjustment = Current();
  if (adjustment.increment == 0 && !ReadUnits(adjustment)) return ClockOffset::max();
  long units = CorrectionUnits(adjustment.increment);
  if (units == 0) return ClockOffset::max();
  return std::chrono::duration_cast<ClockOffset>(
      std::chrono::duration<double>(std::chrono::abs(amount)) * 1e6 /
      (units * UnitPpm(adjustment.increment)));
}

bool SlewClock(ClockOffset amount) {
  Adjustment& adjustment = Current();
  if (adjustment.increment == 0 && !ReadUnits(adjustment)) return false;
  long units = CorrectionUnits(adjustment.increment);
  if (units == 0) return false;
  Adjustment next = adjustment;
  // A slew of nothing ends the one under way.
  next.correction = amount == ClockOffset::zero()  ? 0
                    : amount < ClockOffset::zero() ? -units
                                                   : units;
  next.correctionEnds = MonotonicClock::now() + SlewDuration(amount);
  if (!Apply(next)) return false;
  adjustment = next;
  return true;
}

std::optional<ClockRate> ReadClockRate() {
  Adjustment& adjustment = Current();
  std::optional<long> units = ReadUnits(adjustment);
  if (!units) return std::nullopt;
  // A slew's correction is this program's, not part of the rate.
  return ClockRate{(*units - adjustment.correction) * UnitPpm(adjustment.increment),
                   UnitPpm(adjustment.increment)};
}

std::optional<ClockRate> SetClockRate(double ppm) {
  Adjustment& adjustment = Current();
  if (adjustment.increment == 0 && !ReadUnits(adjustment)) return std::nullopt;
  Adjustment next = adjustment;
  next.learned = std::lround(ppm / UnitPpm(adjustment.increment));
  if (!Apply(next)) return std::nullopt;
  adjustment = next;
  return ClockRate{adjustment.learned * UnitPpm(adjustment.increment),
                   UnitPpm(adjustment.increment)};
}

void TendClock() {
  Adjustment& adjustment = Current();
  if (adjustment.correction == 0 || MonotonicClock::now() < adjustment.correctionEnds) return;
  Adjustment next = adjustment;
  next.correction = 0;
  if (Apply(next)) adjustment = next;
}
