// 32-bit signed integer operations in two's complement, and the floating-point remainder.
#pragma once

#include <cmath>
#include <cstdint>

inline std::int32_t BitAnd(std::int32_t a, std::int32_t b) {
  return a & b;
}

// A shift by 0 or fewer bits leaves a as it is; by 32 or more gives what shifting one bit
// at a time would: 0, or the sign bit's fill to the right.
inline std::int32_t ShiftLeft(std::int32_t a, int n) {
  if (n <= 0) return a;
  if (n >= 32) return 0;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) << n);
}

inline std::int32_t ShiftRight(std::int32_t a, int n) {
  if (n <= 0) return a;
  return a >> (n >= 32 ? 31 : n);
}

// The low 8 bits.
inline std::uint8_t ToByte(std::int32_t n) {
  return static_cast<std::uint8_t>(n & 0xFF);
}

// The remainder of a / b, signed as a.
inline double Modulo(double a, double b) {
  return std::fmod(a, b);
}
