#include <gtest/gtest.h>

#include "util/Timing.h"

namespace {

TEST(Timing, FrameIntervalRule) {
  struct Case { int32_t Frames; uint32_t Num, Den; int32_t Hz, Expected; };
  const Case Cases[] = {
      {0, 0, 0, 144, -13},     // 144 Hz halved to 72: -round(13.89 - 0.5)
      {0, 0, 0, 60, -16},
      {0, 0, 0, 240, -16},     // halved twice to 60
      {0, 0, 0, 40, -16},      // below 50 Hz: the 60 Hz default
      {0, 0, 0, 0, -16},
      {1, 0, 0, 0, -33},       // two frames: -round(33.33 - 0.5)
      {0, 60, 1, 60, 16},      // composition: whole milliseconds
      {0, 60000, 1001, 0, 16},
      {0, 144, 1, 144, 12},    // 6 ms doubled to at least 8
      {0, 240, 1, 0, 8},       // 4 ms doubled
      {1, 60, 1, 0, 33},
      {0, 30, 1, 60, -16},     // 33 ms a frame is too slow: the display mode decides
  };
  for (const auto& C : Cases)
    EXPECT_EQ(FrameIntervalFor(C.Frames, C.Num, C.Den, C.Hz), C.Expected)
        << C.Frames << " frames, " << C.Num << "/" << C.Den << ", " << C.Hz << " Hz";
}

TEST(Timing, ProcessorCountIsPositiveAndStable) {
  EXPECT_GE(ProcessorCount(), 1);
  EXPECT_EQ(ProcessorCount(), ProcessorCount());
}

} // namespace
