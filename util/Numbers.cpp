/*
 * Integer division helpers that define a zero divisor, and a shifted point angle.
 */
#include "util/Numbers.h"

#include <numbers>

int64_t MulDiv64(int64_t A, int64_t B, int64_t C) {
  if (C == 0) return 0;
  return int64_t(__int128(A) * B / C);
}

uint32_t DivMod(uint32_t A, uint32_t B, uint32_t& Remainder) {
  if (B == 0) {
    Remainder = A;
    return 0;
  }
  Remainder = A % B;
  return A / B;
}

double PointAngle(double DY, double DX) {
  constexpr double TwoPi = 2 * std::numbers::pi;
  double A = std::atan2(DY, DX) + 1.5 * std::numbers::pi;
  // The sum lies between 0.5 and 2.5 pi, so one subtraction is enough.
  if (A > TwoPi) A -= TwoPi;
  return A;
}
