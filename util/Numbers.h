// Small numeric helpers.
#pragma once

#include <cmath>
#include <cstdint>

inline int32_t Min(int32_t A, int32_t B) { return A < B ? A : B; }

// Lo is applied first, then Hi: with Lo > Hi the result is Hi.
inline int32_t Clamp(int32_t V, int32_t Lo, int32_t Hi) {
  if (V < Lo) V = Lo;
  if (V > Hi) V = Hi;
  return V;
}
inline float Clamp(float V, float Lo, float Hi) {
  if (V < Lo) V = Lo;
  if (V > Hi) V = Hi;
  return V;
}

inline float Min3(float A, float B, float C) { return std::fmin(A, std::fmin(B, C)); }
inline float Max3(float A, float B, float C) { return std::fmax(A, std::fmax(B, C)); }

// A x B / C with a 128-bit intermediate, truncated toward zero; 0 when C is 0.
int64_t MulDiv64(int64_t A, int64_t B, int64_t C);
// Unsigned A div B with the remainder; B = 0 gives quotient 0 and remainder A.
uint32_t DivMod(uint32_t A, uint32_t B, uint32_t& Remainder);

// atan2(DY, DX) + 3 pi / 2, reduced into 0..2 pi (radians).
double PointAngle(double DY, double DX);
