#include "util/Timing.h"

#include <unistd.h>

#include <cmath>

int32_t ProcessorCount() {
  static const int32_t Count = [] {
    long N = sysconf(_SC_NPROCESSORS_ONLN);
    return N < 1 ? 1 : int32_t(N);
  }();
  return Count;
}

int32_t FrameIntervalFor(int32_t Frames, uint32_t RateNumerator, uint32_t RateDenominator,
                         int32_t RefreshHz) {
  int64_t N = int64_t(Frames) + 1;
  if (N < 1) N = 1;
  if (RateNumerator > 0 && RateDenominator > 0) {
    // Composition period for N frames in whole milliseconds, doubled up to at least 8 ms a
    // frame; periods beyond 20 ms a frame are too slow to animate with.
    int64_t Period = 1000 * N * RateDenominator / RateNumerator;
    if (Period > 0) {
      while (Period < 8 * N) Period *= 2;
      if (Period <= 20 * N) return int32_t(Period);
    }
  }
  if (RefreshHz >= 50) {
    double F = RefreshHz;
    while (F >= 120) F /= 2;
    return -int32_t(std::lrint(1000 / F * double(N) - 0.5));
  }
  return -int32_t(std::lrint(16.666666666666668 * double(N) - 0.5));
}
