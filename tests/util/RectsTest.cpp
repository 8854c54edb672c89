/*
 * Fixes the edge rules of the rectangle helpers with literal coordinates, plus one check of the
 * path helper. The snapping tests matter most, since SnapRect both reads and updates its two
 * distance arguments: they go in as the reach and come out as the distance of the snap that was
 * made. That is what lets several targets compete for the same rectangle.
 */
#include <gtest/gtest.h>

#include "util/Paths.h"
#include "util/Rects.h"

namespace {

TEST(Rects, OverlapIsStrictAndPointsAreHalfOpen) {
  const TRect A(0, 0, 10, 10);
  EXPECT_FALSE(RectsOverlap(A, TRect(10, 0, 20, 10)));  // touching
  EXPECT_TRUE(RectsOverlap(A, TRect(9, 9, 20, 20)));
  EXPECT_TRUE(PtInRect(A, TPoint(0, 0)));
  EXPECT_FALSE(PtInRect(A, TPoint(10, 5)));
  EXPECT_FALSE(PtInRect(A, 5, 10));
  EXPECT_TRUE(IsEmpty(TRect(3, 3, 3, 9)));
  EXPECT_FALSE(IsEmpty(A));
}

TEST(Rects, IntersectWithCollapsesAnEmptyResult) {
  struct Case { TRect R, With, Expected; bool Any; };
  // In the second row the left edge becomes 20 but the right one would be 10; the right edge is
  // expected to be raised to 20, giving width 0 instead of a negative one.
  const Case Cases[] = {
      {{0, 0, 10, 10}, {5, 2, 20, 8}, {5, 2, 10, 8}, true},
      {{0, 0, 10, 10}, {20, 5, 30, 8}, {20, 5, 20, 8}, false},
      {{0, 0, 10, 10}, {2, 10, 4, 30}, {2, 10, 4, 10}, false},
  };
  for (const auto& C : Cases) {
    TRect R = C.R;
    EXPECT_EQ(IntersectWith(R, C.With), C.Any);
    EXPECT_EQ(R, C.Expected);
  }
}

TEST(Rects, MovingAndScaling) {
  TRect R;
  SetRect(R, 1, 2, 3, 4);
  SwapPairs(R);
  EXPECT_EQ(R, TRect(2, 1, 4, 3));
  OffsetRect(R, 10, -1);
  EXPECT_EQ(R, TRect(12, 0, 14, 2));
  InflateRect(R, 2, 1);
  EXPECT_EQ(R, TRect(10, -1, 16, 3));
  InflateAll(R, -1);
  EXPECT_EQ(R, TRect(11, 0, 15, 2));
  R = TRect(10, -10, 31, 45);
  ScaleRect(R, 3, 2);
  // 31 x 3 / 2 = 46.5 and 45 x 3 / 2 = 67.5 lose their fraction. The negative edge divides
  // exactly, so rounding below zero is not covered.
  EXPECT_EQ(R, TRect(15, -15, 46, 67));
  ScaleRect(R, 1, 0);
  EXPECT_EQ(R, TRect(15, -15, 46, 67));
  ZeroRect(R);
  EXPECT_EQ(R, TRect());
  TPoint P;
  SetPoint(P, 4, 5);
  EXPECT_EQ(P, TPoint(4, 5));
  ZeroPoint(P);
  EXPECT_EQ(P, TPoint());
}

TEST(Rects, SnapRectAlignsToTheNearerEdges) {
  const TRect Target(100, 100, 200, 200);
  // DX and DY are the values expected after the call; 8 means that nothing snapped along that
  // axis. In these rows Vertical is true just where DY dropped below 8.
  struct Case {
    TRect Moving, Snapped;
    int32_t DX, DY;
    bool Vertical;
  };
  const Case Cases[] = {
      // Left edge 5 beyond the right edge: moves to touch; tops too far apart to align.
      {{205, 120, 255, 170}, {200, 120, 250, 170}, 5, 8, false},
      // Beside and nearly level: touches and the tops align.
      {{203, 104, 253, 154}, {200, 100, 250, 150}, 3, 4, true},
      // Right edge to the left edge, bottoms aligned.
      {{40, 147, 96, 197}, {44, 150, 100, 200}, 4, 3, true},
      // Below: top meets bottom, no side close enough.
      {{120, 206, 170, 256}, {120, 200, 170, 250}, 8, 6, true},
      // Below and nearly flush left: both.
      {{98, 195, 148, 245}, {100, 200, 150, 250}, 2, 5, true},
      // Too far away: nothing moves.
      {{300, 120, 350, 170}, {300, 120, 350, 170}, 8, 8, false},
  };
  for (const auto& C : Cases) {
    TRect Snapped = C.Moving;
    // Set anew for each case, because the call before may have lowered them.
    int32_t DX = 8, DY = 8;
    EXPECT_EQ(SnapRect(C.Moving, Snapped, Target, DX, DY), C.Vertical);
    EXPECT_EQ(Snapped, C.Snapped) << C.Moving.Left << "," << C.Moving.Top;
    EXPECT_EQ(DX, C.DX);
    EXPECT_EQ(DY, C.DY);
  }
}

TEST(Rects, SnapRectPrefersTheNearestTarget) {
  const TRect Moving(203, 300, 253, 350);
  TRect Snapped = Moving;
  // Not reset between the calls below: the first leaves DX at 3, so a target 5 away loses and one
  // 1 away wins. The distances count from Moving's left edge at 203, not from the edge already
  // snapped to 200.
  int32_t DX = 8, DY = 8;
  SnapRect(Moving, Snapped, TRect(100, 290, 200, 400), DX, DY);  // 3 away
  SnapRect(Moving, Snapped, TRect(0, 280, 208, 400), DX, DY);    // 5 away: farther, ignored
  EXPECT_EQ(Snapped.Left, 200);
  SnapRect(Moving, Snapped, TRect(0, 280, 202, 400), DX, DY);    // 1 away: nearer
  EXPECT_EQ(Snapped.Left, 202);
  EXPECT_EQ(DX, 1);
}

TEST(Paths, IncludeTrailingBackslashAppendsTheDelimiterOnce) {
  EXPECT_EQ(IncludeTrailingBackslash("a/b"), "a/b/");
  // Feeding the first result back in leaves it unchanged, so applying the function twice adds no
  // second delimiter.
  EXPECT_EQ(IncludeTrailingBackslash("a/b/"), "a/b/");
  EXPECT_EQ(IncludeTrailingBackslash(""), "");
}

} // namespace
