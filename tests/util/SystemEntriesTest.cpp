#include <gtest/gtest.h>

#include "platform/system/HeadlessTest.h"
#include "util/SystemEntries.h"
#include "util/Timing.h"

namespace {

// The headless window system offers no desktop composition: its wrappers answer as missing.
TEST(SystemEntries, CompositionAnswersAsMissing) {
  ASSERT_TRUE(HeadlessActive());
  EXPECT_FALSE(HasComposition());
  EXPECT_FALSE(CompositionEnabled());
  EXPECT_FALSE(EnableBlurBehind(nullptr, true, true, nullptr));
  TCompositionTimingInfo Info;
  EXPECT_EQ(CompositionTimingInfo(nullptr, Info), E_NOTIMPL);
}

// The wrapper answers as the entry does and leaves the point alone when it fails.
TEST(SystemEntries, LogicalToPhysicalFollowsTheEntry) {
  POINT Expected{12, 34};
  auto Entry = SystemEntries().LogicalToPhysicalPoint;
  bool EntryConverts = Entry && Entry(nullptr, &Expected);
  POINT P{12, 34};
  EXPECT_EQ(LogicalToPhysical(nullptr, P), EntryConverts);
  EXPECT_EQ(P.x, EntryConverts ? Expected.x : 12);
  EXPECT_EQ(P.y, EntryConverts ? Expected.y : 34);
}

TEST(SystemEntries, FrameIntervalFromTheDisplayMode) {
  HeadlessSetRefreshRate(144);
  EXPECT_EQ(FrameInterval(0), -13);  // 144 Hz halved to 72
  HeadlessSetRefreshRate(60);
  EXPECT_EQ(FrameInterval(1), -33);
  HeadlessSetRefreshRate(30);  // too slow to use: the 60 Hz default
  EXPECT_EQ(FrameInterval(0), -16);
  HeadlessResetDisplays();
}

} // namespace
