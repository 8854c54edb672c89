// Fills, frames, rounded rectangles and gradients: exact pixel results.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "graphics/DIB.h"
#include "tests/graphics/DIBTestBitmaps.h"

namespace {

bool SameImage(TDIB& A, TDIB& B) {
  for (int Y = 0; Y < A.Height(); ++Y)
    for (int X = 0; X < A.Width(); ++X)
      if (A.GetPixel(X, Y) != B.GetPixel(X, Y)) return false;
  return true;
}

}  // namespace

struct TFillCase {
  TPixelMode Mode;
  int Channel;
  uint32_t Dst, Color;
  int Alpha;
  uint32_t Expected;
};

TEST(DIBFill, FillRectAlphaByModeAndAlpha32) {
  const TFillCase Cases[] = {
      {pmNormal, 0, 0x00000000, 0xFFFFFFFF, 128, 0x7F7F7F7F},
      {pmNormal, 0, 0x12345678, 0xAABBCCDD, 256, 0xAABBCCDD},
      {pmNormal, 0, 0x12345678, 0xAABBCCDD, 1000, 0xAABBCCDD},
      {pmNormal, 0, 0x12345678, 0xAABBCCDD, 0, 0x12345678},
      {pmNormal, 0, 0x12345678, 0xAABBCCDD, -5, 0x12345678},
      // (dst x (256 - a) + c x a) div 256 per byte: 0x40 with 0xC0 at 64 -> 0x60.
      {pmNormal, 0, 0x40404040, 0xC0C0C0C0, 64, 0x60606060},
      {pmAdd, 0, 0x10F01080, 0x20202090, 256, 0x30FF30FF},
      // The colour scaled first: 0x80 x 128 div 256 = 0x40.
      {pmAdd, 0, 0x10101010, 0x80808080, 128, 0x50505050},
      {pmSubtract, 0, 0x10F01080, 0x20202090, 256, 0x00D00000},
      {pmSubtract, 0, 0x80808080, 0x80808080, 128, 0x40404040},
      {pmChannel, 2, 0x11223344, 0xAABBCCDD, 256, 0x11BB3344},
      {pmChannel, 3, 0x00223344, 0xFFBBCCDD, 128, 0x7F223344},
  };
  for (const TFillCase& C : Cases) {
    auto DOwner = Filled(9, 2, 32, C.Dst);
  TDIB& D = *DOwner;
    D.SetPixelMode(C.Mode);
    D.SetChannel(C.Channel);
    D.FillRectAlpha(TRect(0, 0, 9, 2), C.Color, C.Alpha);
    // Wide enough for the whole-vector part of the row loops and their tails.
    for (int X : {0, 5, 8}) EXPECT_EQ(D.GetPixel(X, 1), C.Expected) << "mode " << int(C.Mode) << " alpha " << C.Alpha;
  }
}

TEST(DIBFill, FillRectAlpha24BitsTouchesThreeBytes) {
  auto DOwner = Filled(5, 1, 24, 0x00404040);
  TDIB& D = *DOwner;
  D.FillRectAlpha(TRect(1, 0, 4, 1), 0x00C0C0C0, 64);
  EXPECT_EQ(D.GetPixel(0, 0), 0xFF404040u);
  EXPECT_EQ(D.GetPixel(1, 0), 0xFF606060u);
  EXPECT_EQ(D.GetPixel(4, 0), 0xFF404040u);
  D.FillRectAlpha(TRect(0, 0, 5, 1), 0x77123456, 256);
  EXPECT_EQ(D.GetPixel(3, 0), 0xFF123456u);
  EXPECT_EQ(D.SharedImage()->FMemory[15], 0);  // row padding untouched
}

TEST(DIBFill, OutsideTheClipNothingIsDrawn) {
  TDIB D(10, 10, 32, true);
  D.SetClipRect(TRect(2, 2, 5, 5));
  D.FillRectAlpha(TRect(5, 5, 9, 9), 0xFFFFFFFF, 256);
  D.FillRectAlpha(TRect(0, 0, 10, 10), 0xFF0000FF, 256);
  for (int Y = 0; Y < 10; ++Y)
    for (int X = 0; X < 10; ++X)
      ASSERT_EQ(D.GetPixel(X, Y), (X >= 2 && X < 5 && Y >= 2 && Y < 5) ? 0xFF0000FFu : 0u);
}

TEST(DIBFill, FrameRectAndFramedRect) {
  TDIB D(6, 5, 32, true);
  D.FillFramedRect(TRect(0, 0, 6, 5), 0xFF0000AA, 0xFF00BB00, 256, 2);
  const char* Expected[] = {"FFFFFF", "FFFFFF", "FFggFF", "FFFFFF", "FFFFFF"};
  for (int Y = 0; Y < 5; ++Y)
    for (int X = 0; X < 6; ++X)
      EXPECT_EQ(D.GetPixel(X, Y), Expected[Y][X] == 'F' ? 0xFF0000AAu : 0xFF00BB00u) << X << "," << Y;
}

TEST(DIBFill, FrameBandsNeverBlendTwice) {
  TDIB D(4, 3, 32, true);
  D.FrameRectAlpha(TRect(0, 0, 4, 3), 0xFFFFFFFF, 128, 2);
  for (int Y = 0; Y < 3; ++Y)
    for (int X = 0; X < 4; ++X) EXPECT_EQ(D.GetPixel(X, Y), 0x7F7F7F7Fu);
}

TEST(DIBFill, FrameRect3DEdges) {
  TDIB D(4, 3, 32, true);
  const uint32_t L = 0xFF111111, K = 0xFF999999;
  D.FrameRect3D(TRect(0, 0, 4, 3), L, K, 256);
  const uint32_t Expected[3][4] = {{L, L, L, K}, {L, 0, 0, K}, {K, K, K, K}};
  for (int Y = 0; Y < 3; ++Y)
    for (int X = 0; X < 4; ++X) EXPECT_EQ(D.GetPixel(X, Y), Expected[Y][X]) << X << "," << Y;
}

TEST(DIBFill, RoundRectRadiusRules) {
  TDIB Big(12, 8, 32, true), Half(12, 8, 32, true), Zero(12, 8, 32, true), Plain(12, 8, 32, true);
  Big.FillRoundRect(TRect(1, 1, 11, 7), 50, 0xFF336699, 256);
  Half.FillRoundRect(TRect(1, 1, 11, 7), 3, 0xFF336699, 256);
  EXPECT_TRUE(SameImage(Big, Half));
  Zero.FillRoundRect(TRect(1, 1, 11, 7), 0, 0xFF336699, 200);
  Plain.FillRectAlpha(TRect(1, 1, 11, 7), 0xFF336699, 200);
  EXPECT_TRUE(SameImage(Zero, Plain));
  // Rounded corners leave the corner pixel partly covered; square corners fill it.
  EXPECT_NE(Half.GetPixel(1, 1), 0xFF336699u);
  EXPECT_EQ(Half.GetPixel(5, 4), 0xFF336699u);
  TDIB Square(12, 8, 32, true);
  Square.FillRoundRect(TRect(1, 1, 11, 7), 3, 0xFF336699, 256, false, true, true, true);
  EXPECT_EQ(Square.GetPixel(1, 1), 0xFF336699u);
  EXPECT_EQ(Square.GetPixel(0, 0), 0u);
}

TEST(DIBFill, FrameRoundRectLeavesTheInsideAlone) {
  TDIB D(20, 20, 32, true);
  D.FrameRoundRect(TRect(0, 0, 20, 20), 5, 2, 0xFFFFFFFF, 256);
  EXPECT_EQ(D.GetPixel(10, 0), 0xFFFFFFFFu);
  EXPECT_EQ(D.GetPixel(10, 1), 0xFFFFFFFFu);
  EXPECT_EQ(D.GetPixel(10, 2), 0u);
  EXPECT_EQ(D.GetPixel(10, 10), 0u);
  EXPECT_EQ(D.GetPixel(0, 10), 0xFFFFFFFFu);
  EXPECT_EQ(D.GetPixel(0, 0), 0u);  // outside the rounded corner
  EXPECT_EQ(D.GetPixel(1, 4), 0xFFFFFFFFu);  // the corner ring meets the straight bands
  EXPECT_EQ(D.GetPixel(1, 5), 0xFFFFFFFFu);
  TDIB Thin(20, 1, 32, true);
  Thin.FrameRoundRect(TRect(0, 0, 20, 1), 5, 1, 0xFFFFFFFF, 256);
  EXPECT_EQ(Thin.GetPixel(5, 0), 0u);  // smaller side of 1: nothing
}

TEST(DIBFill, GradientEnds) {
  // Dithering moves a channel by at most one unit around the ramp's value.
  auto Near = [](uint32_t A, uint32_t B) {
    for (int k = 0; k < 4; ++k) {
      int D = int((A >> (8 * k)) & 0xFF) - int((B >> (8 * k)) & 0xFF);
      if (D < -1 || D > 1) return false;
    }
    return true;
  };
  const uint32_t Top = 0xFF204060, Bottom = 0xFFE0C0A0;
  TDIB One(8, 1, 32, true);
  One.FillGradient(TRect(0, 0, 8, 1), Top, Bottom, 256);
  for (int X = 0; X < 8; ++X) EXPECT_TRUE(Near(One.GetPixel(X, 0), Top));
  TDIB D(8, 10, 32, true);
  D.FillGradient(TRect(0, 0, 8, 10), Top, Bottom, 256);
  for (int X = 0; X < 8; ++X) {
    EXPECT_TRUE(Near(D.GetPixel(X, 0), Top));
    EXPECT_TRUE(Near(D.GetPixel(X, 9), Bottom));
  }
  // Flag 1 reaches neither end: the first row lies 1/11 of the way down.
  TDIB N(8, 10, 32, true);
  N.FillGradient(TRect(0, 0, 8, 10), 0xFF000000, 0xFFB0B0B0, 256, gfNoEnds);
  for (int X = 0; X < 8; ++X) {
    EXPECT_TRUE(Near(N.GetPixel(X, 0), 0xFF101010)) << std::hex << N.GetPixel(X, 0);
    EXPECT_TRUE(Near(N.GetPixel(X, 9), 0xFFA0A0A0)) << std::hex << N.GetPixel(X, 9);
  }
}

TEST(DIBFill, GradientDitherPatternIsExact) {
  // A ramp from 10 to 11 (squared): the pattern offsets decide each pixel by the formula
  // round(v + p x 0.0625 - 0.49999997 + D[(j + left + 2p - dx) and 3]).
  TDIB D(4, 4, 32, true);
  D.FillGradient(TRect(0, 0, 4, 4), 0x0A0A0A0A, 0x0B0B0B0B, 128 * 2, gfQuadratic);
  const float Col[4] = {0.25f, 0.0f, 0.75f, 0.5f};
  for (int Y = 0; Y < 4; ++Y) {
    float T = float(Y) / 3.0f;
    T *= T;
    float V = 10.0f + T;
    for (int X = 0; X < 4; ++X)
      for (int k = 0; k < 4; ++k) {
        int P = (k + Y) & 3;
        int Expected = int(std::nearbyint(V + P * 0.0625f - 0.49999997f + Col[(X + 2 * P) & 3]));
        EXPECT_EQ(int((D.GetPixel(X, Y) >> (8 * k)) & 0xFF), Expected) << X << "," << Y << " k" << k;
      }
  }
}

TEST(DIBFill, GradientIsTheSameWhenClipped) {
  TDIB Whole(16, 16, 32, true), Parts(16, 16, 32, true);
  Whole.FillGradient(TRect(0, 0, 16, 16), 0xFF102030, 0xFFF0E0D0, 256);
  Parts.SetClipRect(TRect(0, 0, 7, 16));
  Parts.FillGradient(TRect(0, 0, 16, 16), 0xFF102030, 0xFFF0E0D0, 256);
  Parts.SetClipRect(TRect(7, 0, 16, 16));
  Parts.FillGradient(TRect(0, 0, 16, 16), 0xFF102030, 0xFFF0E0D0, 256);
  EXPECT_TRUE(SameImage(Whole, Parts));
}

TEST(DIBFill, GradientWithAlphaAndChannelMode) {
  auto DOwner = Filled(4, 4, 32, 0x80808080);
  TDIB& D = *DOwner;
  D.SetPixelMode(pmChannel);
  D.FillGradient(TRect(0, 0, 4, 4), 0xFFFFFFFF, 0xFFFFFFFF, 256);
  EXPECT_EQ(D.GetPixel(1, 1), 0x80808080u);  // the channel mode writes nothing
  D.SetPixelMode(pmNormal);
  // dst x (256 - a) / 256 + pattern: 0x80 x 0.5 + about 0x7F.
  D.FillGradient(TRect(0, 0, 4, 4), 0xFFFFFFFF, 0xFFFFFFFF, 128);
  for (int k = 0; k < 4; ++k) {
    int V = int((D.GetPixel(2, 2) >> (8 * k)) & 0xFF);
    EXPECT_GE(V, 0xBF);
    EXPECT_LE(V, 0xC0);
  }
}

TEST(DIBFill, RectAAEdgeCoverage) {
  TDIB D(6, 3, 32, true);
  // Left edge at 1.5 pixels, right at 4.25, full rows 0..3.
  D.FillRectAA(TRect(384, 0, 1088, 768), 0xFFFFFFFF, 256, 0);
  EXPECT_EQ(D.GetPixel(0, 1), 0u);
  EXPECT_EQ(D.GetPixel(1, 1), 0x7F7F7F7Fu);  // half covered, linear curve: alpha 128
  EXPECT_EQ(D.GetPixel(2, 1), 0xFFFFFFFFu);
  EXPECT_EQ(D.GetPixel(3, 1), 0xFFFFFFFFu);
  EXPECT_EQ(D.GetPixel(4, 1), 0x3F3F3F3Fu);  // a quarter: alpha 64
  EXPECT_EQ(DIBCoverageCurve(3)[64], 128);   // (1/4)^(1/2) x 256
  EXPECT_EQ(DIBCoverageCurve(0)[256], 256);
}

TEST(DIBFill, OpaqueScalePremultiply) {
  auto DOwner = Filled(2, 1, 32, 0x80FF4020);
  TDIB& D = *DOwner;
  D.Premultiply(TRect(0, 0, 1, 1));
  EXPECT_EQ(D.GetPixel(0, 0), 0x80802010u);
  D.Unpremultiply(TRect(0, 0, 1, 1));
  EXPECT_EQ(D.GetPixel(0, 0), 0x80FF3F1Fu);
  D.ScaleColours(TRect(1, 0, 2, 1), 0.5f);
  EXPECT_EQ(D.GetPixel(1, 0), 0x407F2010u);
  D.ScaleColours(TRect(1, 0, 2, 1), 3.0f);
  EXPECT_EQ(D.GetPixel(1, 0), 0xC0FF6030u);
  D.SetOpaque(TRect(0, 0, 2, 1));
  EXPECT_EQ(D.GetPixel(1, 0) >> 24, 0xFFu);
}

TEST(DIBFill, PatternKindsFollowTheDitherOrigin) {
  const uint32_t A = 0xFF0000AA, B = 0xFF00BB00;
  TDIB D(8, 2, 32, true);
  D.FillPattern(TRect(0, 0, 8, 2), A, B, 256, 2);
  for (int Y = 0; Y < 2; ++Y)
    for (int X = 0; X < 8; ++X) EXPECT_EQ(D.GetPixel(X, Y), (X & 3) < 2 ? A : B) << X << "," << Y;
  D.FillPattern(TRect(0, 0, 8, 2), A, B, 256, 1);
  EXPECT_EQ(D.GetPixel(1, 1), B);  // row 1 slides the period by one pixel
  EXPECT_EQ(D.GetPixel(3, 1), A);
  D.SetDitherOrigin(1, 0);
  D.FillPattern(TRect(0, 0, 8, 1), A, B, 256, 2);
  EXPECT_EQ(D.GetPixel(0, 0), B);
  EXPECT_EQ(D.GetPixel(1, 0), A);
}

TEST(DIBFill, RoundRectGradientCornersTakeTheirRowColour) {
  TDIB D(20, 20, 32, true);
  D.FillRoundRectGradient(TRect(0, 0, 20, 20), 5, 0xFF000000, 0xFFFFFFFF, 256);
  // Row 5 of a flag-1 ramp over 20 rows: 255 x 6 / 21 = 72.9, rounded to 73.
  EXPECT_EQ(D.GetPixel(2, 4), 0xFF494949u);
  EXPECT_EQ(D.GetPixel(0, 0), 0u);
}

TEST(DIBFill, GradientKeepsTheCallersDitherOriginWithFlag4) {
  // Values with halves in them, so that the dither decides every pixel and its origin shows.
  const TRect R(0, 0, 8, 4);
  auto Fill = [&](TDIB& D, int DX, int Flags) {
    D.SetDitherOrigin(DX, 0);
    D.FillGradient(R, 0xFF808080, 0xFF818181, 128, Flags);
  };
  TDIB Own(8, 4, 32, true), Kept(8, 4, 32, true), Moved(8, 4, 32, true), Ignored(8, 4, 32, true);
  Fill(Own, 0, 0);
  Fill(Kept, 0, gfKeepDither);
  Fill(Moved, 1, gfKeepDither);
  Fill(Ignored, 1, 0);  // without flag 4 the rectangle's own corner is the origin
  EXPECT_TRUE(SameImage(Own, Kept));
  EXPECT_FALSE(SameImage(Own, Moved));
  EXPECT_TRUE(SameImage(Own, Ignored));
}
