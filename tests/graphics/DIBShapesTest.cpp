// Anti-aliased shapes: the coverage formulas at chosen pixels, boxes, clipping, pixel modes.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "graphics/DIB.h"

namespace {

// Draws white shapes on small bitmaps and reads chosen pixels back, so the blue byte of a pixel
// shows how much of it the shape covered. Blue fetches that byte, Expected turns a coverage and an
// alpha into the byte a blend onto black must leave, and NothingOutside looks for stray pixels
// beyond a box. The pixels are picked so that their distance from the centre or axis gives a
// simple fraction. Where no exact formula is checked, the tests compare pixels with each other
// instead.
int Blue(const TDIB& D, int X, int Y) { return int(D.GetPixel(X, Y) & 0xFF); }

// White drawn with coverage w onto black gives 255 x w div 256.
int Expected(float Coverage, float Alpha = 1.0f) {
  // The weight runs to 256, not 255, so full coverage gives 255 * 256 >> 8 = 255 exactly. Half
  // gives 128 and then 127, because the shift rounds down.
  int W = int(std::lrint(std::clamp(Coverage, 0.0f, 1.0f) * Alpha * 256.0f));
  return (255 * W) >> 8;
}

// Stops at the first nonzero pixel outside R, in whichever channel. The bitmap must therefore have
// started as all zeros, and an empty R demands that nothing was drawn at all.
bool NothingOutside(const TDIB& D, const TRect& R) {
  for (int Y = 0; Y < D.Height(); ++Y)
    for (int X = 0; X < D.Width(); ++X)
      if (!R.Contains(TPoint(X, Y)) && D.GetPixel(X, Y) != 0) return false;
  return true;
}

}  // namespace

TEST(DIBShapes, DiscCoverage) {
  TDIB D(24, 24, 32, true);
  D.FillDisc(10, 10, 0, 4, 0xFFFFFFFF, 1.0f);
  EXPECT_EQ(Blue(D, 10, 10), 255);
  EXPECT_EQ(Blue(D, 12, 12), 255);  // within radius - 1: the span is filled whole
  // Edge pixels: clamp((r^2 - d^2) / 2r, 0, 1).
  EXPECT_EQ(Blue(D, 13, 12), Expected((16.0f - 13.0f) / 8.0f));
  // Offset (-3, -2) has the same d^2 = 13 as (3, 2), so both sides must match: 3 / 8 gives weight
  // 96 and byte 95.
  EXPECT_EQ(Blue(D, 7, 8), Expected((16.0f - 13.0f) / 8.0f));
  // Here d equals r, and (16 - 16) / 8 leaves no coverage.
  EXPECT_EQ(Blue(D, 14, 10), 0);
  EXPECT_EQ(D.GetPixel(10, 10), 0xFFFFFFFFu);  // full coverage takes the colour exactly
  // Bounding box: round(c - r - 0.5) + 1 .. round(c + r + 0.5).
  EXPECT_TRUE(NothingOutside(D, TRect(7, 7, 14, 14)));
}

TEST(DIBShapes, RingCoverage) {
  TDIB D(24, 24, 32, true);
  // Inner radius 3: the inner edge lies at 2.
  D.FillDisc(10, 10, 3, 6, 0xFFFFFFFF, 1.0f);
  EXPECT_EQ(Blue(D, 10, 10), 0);
  EXPECT_EQ(Blue(D, 12, 10), 0);
  // Offset (2, 1) has d^2 = 5. The inner edge at 2 uses the mirrored formula (d^2 - 2^2) / (2 * 2)
  // = 1 / 4, which gives byte 63.
  EXPECT_EQ(Blue(D, 12, 11), Expected((5.0f - 4.0f) / 4.0f));
  EXPECT_EQ(Blue(D, 14, 10), 255);
  // Offset (5, 3) has d^2 = 34 and lies on the outer ramp: 2 / 12 gives weight 43 and byte 42.
  EXPECT_EQ(Blue(D, 15, 13), Expected((36.0f - 34.0f) / 12.0f));
}

TEST(DIBShapes, DiscAlphaAndModes) {
  TDIB D(12, 12, 32, true);
  D.FillDisc(5, 5, 0, 4, 0xFFFFFFFF, 0.5f);
  EXPECT_EQ(Blue(D, 5, 5), 127);
  // Alpha scales the edge coverage before rounding: 0.375 * 0.5 * 256 = 48, which gives byte 47.
  EXPECT_EQ(Blue(D, 8, 7), Expected((16.0f - 13.0f) / 8.0f, 0.5f));
  D.SetPixelMode(pmSubtract);
  D.FillDisc(5, 5, 0, 4, 0x20202020, 1.0f);
  // Subtracting at full coverage takes 0x20 from the 127 already there and leaves 95.
  EXPECT_EQ(Blue(D, 5, 5), 127 - 0x20);
  D.FillDisc(5, 5, 0, 4, 0xFFFFFFFF, 0.0f);  // zero alpha draws nothing
  EXPECT_EQ(Blue(D, 5, 5), 127 - 0x20);
}

TEST(DIBShapes, ShapesStayInTheClip) {
  TDIB D(30, 30, 32, true);
  const TRect Clip(5, 5, 15, 15);
  D.SetClipRect(Clip);
  // Each shape from here on reaches past the 10 x 10 clip, and the line even starts left of the
  // bitmap. One scan after the last of them catches a spill from whichever shape caused it.
  D.FillDisc(10, 10, 0, 12, 0xFFFFFFFF, 1.0f);
  D.FillSoftDisc(10, 10, 2, 14, 0xFFFFFFFF, 1.0f);
  D.FillEllipse(10, 10, 12, 0.5f, 0xFFFFFFFF, 1.0f);
  D.FillGlow(10, 10, 2, 14, 0xFFFFFFFF, 1.0f, 3.0f);
  D.FillShade(TRect(0, 0, 30, 30), 10, 10, 14, 1, 0xFFFFFFFF, 1.0f);
  D.FillAngularPattern(10, 10, 3, 14, 0xFFFFFFFF, 1.0f, 17, 4, 1.0f, 1.0f, 0.2f, 0.0f);
  D.DrawLineAA(-5, 3, 40, 20, 3, 0xFFFFFFFF, 0, 1.0f);
  EXPECT_TRUE(NothingOutside(D, Clip));
  // Guards against passing the scan simply because nothing was drawn.
  EXPECT_EQ(Blue(D, 10, 10), 255);
}

TEST(DIBShapes, SoftDiscFadesOutward) {
  TDIB D(40, 40, 32, true);
  D.FillSoftDisc(20, 20, 4, 16, 0xFFFFFFFF, 1.0f);
  EXPECT_EQ(Blue(D, 20, 20), 255);
  EXPECT_EQ(Blue(D, 24, 20), 255);  // full at the inner radius
  int Prev = 255;
  // Equal neighbours are allowed, since two steps of the fade may round to the same byte.
  for (int X = 25; X < 36; ++X) {
    EXPECT_LE(Blue(D, X, 20), Prev);
    Prev = Blue(D, X, 20);
  }
  EXPECT_EQ(Blue(D, 36, 20), 0);
  TDIB Steep(40, 40, 32, true);
  Steep.FillSoftDisc(20, 20, 4, 16, 0xFFFFFFFF, 1.0f, 1);
  // The extra last argument of 1 makes the fade steeper than the default, so the pixel at distance
  // 10 must be darker.
  EXPECT_LT(Blue(Steep, 30, 20), Blue(D, 30, 20));
  TDIB None(8, 8, 32, true);
  // With equal inner and outer radii there is no room for a fade, and the expected result is an
  // untouched bitmap.
  None.FillSoftDisc(4, 4, 5, 5, 0xFFFFFFFF, 1.0f);
  EXPECT_TRUE(NothingOutside(None, TRect()));
}

TEST(DIBShapes, EllipseAndGlow) {
  TDIB D(40, 40, 32, true);
  D.FillEllipse(20, 20, 10, 0.5f, 0xFFFFFFFF, 1.0f);
  EXPECT_EQ(Blue(D, 20, 20), 255);
  EXPECT_EQ(Blue(D, 28, 20), 255);
  EXPECT_EQ(Blue(D, 20, 27), 0);  // the vertical radius is 5
  // Horizontally 20 - 10 to 20 + 10, vertically 20 - 5 to 20 + 5, with right and bottom one past
  // the last pixel.
  EXPECT_TRUE(NothingOutside(D, TRect(10, 15, 31, 26)));
  TDIB G(40, 40, 32, true);
  G.FillGlow(20, 20, 5, 15, 0xFFFFFFFF, 1.0f, 10.0f);
  EXPECT_EQ(Blue(G, 23, 20), 255);
  EXPECT_GT(Blue(G, 27, 20), Blue(G, 31, 20));
  EXPECT_EQ(Blue(G, 35, 20), 0);
}

TEST(DIBShapes, ShadeStrongestAtTheCentre) {
  TDIB D(40, 20, 32, true);
  D.FillShade(TRect(0, 0, 40, 20), 20, 0, 20, 1, 0xFFFFFFFF, 1.0f);
  EXPECT_GE(Blue(D, 20, 0), 250);
  EXPECT_GT(Blue(D, 20, 5), Blue(D, 20, 15));
  EXPECT_GT(Blue(D, 25, 0), Blue(D, 35, 0));
  EXPECT_EQ(Blue(D, 20, 19) < 40, true);
}

TEST(DIBShapes, AngularPatternVariesWithTheAngle) {
  TDIB D(60, 60, 32, true);
  D.FillAngularPattern(30, 30, 0, 25, 0xFFFFFFFF, 1.0f, 1, 4, 0.6f, 1.0f, 0.2f, 0.0f);
  // (45, 30) lies at angle 0 and (41, 41) at 45 degrees, both well inside radius 25, so only the
  // angle can make them differ.
  const int OnLobe = Blue(D, 45, 30), Between = Blue(D, 41, 41);
  EXPECT_EQ(OnLobe, 255);
  EXPECT_EQ(Between, Expected(0.2f));  // the minimum between lobes
  // Rotating by a quarter period moves the lobes.
  TDIB R(60, 60, 32, true);
  // An angle of pi / 4 puts a lobe at 45 degrees, so the pixel that held the minimum above must
  // now be full.
  R.FillAngularPattern(30, 30, 0, 25, 0xFFFFFFFF, 1.0f, 1, 4, 0.6f, 1.0f, 0.2f, std::numbers::pi_v<float> / 4);
  EXPECT_EQ(Blue(R, 41, 41), 255);
}

TEST(DIBShapes, LineCoverage) {
  TDIB D(20, 12, 32, true);
  D.DrawLineAA(2, 5, 12, 5, 1.5f, 0xFFFFFFFF, 0, 1.0f);
  EXPECT_EQ(Blue(D, 7, 5), 255);
  // Coverage is half width minus distance to the axis, clamped to 0..1: 1.5 - 1 = 0.5 here, and
  // 1.5 - 2 gives zero one row further.
  EXPECT_EQ(Blue(D, 7, 6), Expected(0.5f));
  EXPECT_EQ(Blue(D, 7, 7), 0);
  EXPECT_EQ(Blue(D, 1, 5), Expected(0.5f));  // round cap
  EXPECT_EQ(Blue(D, 0, 5), 0);
  TDIB Diag(12, 12, 32, true);
  Diag.DrawLineAA(0, 0, 10, 10, 1.0f, 0xFFFFFFFF, 0, 1.0f);
  EXPECT_EQ(Blue(Diag, 5, 5), 255);
  // Pixel (6, 5) lies sqrt(0.5), about 0.707, from the diagonal, so 0.293 of it is covered.
  EXPECT_EQ(Blue(Diag, 6, 5), Expected(1.0f - float(std::sqrt(0.5))));
}

TEST(DIBShapes, LineTrims) {
  TDIB D(20, 12, 32, true);
  // The start moves in by half width x 255 / 255 = 1.5, the end by nothing.
  D.DrawLineAA(2, 5, 12, 5, 1.5f, 0xFFFFFFFF, 255u << 8, 1.0f);
  // The start now lies at 3.5. Pixel 2 is 1.5 away and gets nothing, while pixel 3 is 0.5 away and
  // is full.
  EXPECT_EQ(Blue(D, 2, 5), 0);
  EXPECT_EQ(Blue(D, 3, 5), 255);
  EXPECT_EQ(Blue(D, 13, 5), Expected(0.5f));
}

TEST(DIBShapes, TwentyFourBitTargets) {
  TDIB D(12, 12, 24, true);
  D.FillDisc(5, 5, 0, 4, 0xFF2040FF, 1.0f);
  // GetPixel reports alpha 0xFF for a 24-bit bitmap, so the whole value can be compared. The three
  // unequal channels would show a swapped order.
  EXPECT_EQ(D.GetPixel(5, 5), 0xFF2040FFu);
  D.DrawLineAA(0, 0, 11, 0, 1, 0xFF00FF00, 0, 1.0f);
  EXPECT_EQ(D.GetPixel(5, 0), 0xFF00FF00u);
}
