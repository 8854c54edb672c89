// Rounding of floating values to integers: to nearest, ties to even, never undefined.
#pragma once

#include <cmath>
#include <cstdint>

// Values beyond the int64 range saturate; NaN gives 0.
inline int64_t RoundToInt64(double X) {
  const double R = std::nearbyint(X);
  if (!(R == R)) return 0;
  if (R >= 9223372036854775807.0) return INT64_MAX;
  if (R <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(R);
}

// Saturates into the int32 range.
inline int32_t ClampToInt32(int64_t X) {
  if (X > INT32_MAX) return INT32_MAX;
  if (X < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(X);
}
