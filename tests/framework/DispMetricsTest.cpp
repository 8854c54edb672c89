/*
 * Checks how a resolution becomes a scale, line widths and whole-pixel sizes. Each test sets a
 * resolution on a fresh TDispMetrics and reads the derived fields. The flags and the line factor
 * are set by free functions outside that object, so they carry over from test to test and have to
 * be put back.
 */
#include <gtest/gtest.h>

#include "framework/DispMetrics.h"

namespace {

TEST(DispMetrics, SetPPIRoundsToScaleSteps) {
  struct Case { int32_t In; float Scale; int32_t PPI; };
  // Steps are quarters of 96, held to 1..4: 130 / 24 = 5.4 gives 5 steps, 1.25 and 120, while 500
  // stops at 4.0.
  const Case Cases[] = {
      {120, 1.25f, 120}, {130, 1.25f, 120}, {200, 2.0f, 192}, {240, 2.5f, 240},
      {500, 4.0f, 384},  {50, 1.0f, 96},    {96, 1.0f, 96},   {156, 1.5f, 144},
      {168, 1.75f, 168}, {300, 3.0f, 288},
      // Quarter and half steps round to even: 7.5 -> 8, 4.5 -> 4, 5.5 -> 6.
      {180, 2.0f, 192}, {108, 1.0f, 96}, {264, 3.0f, 288}, {216, 2.0f, 192},
  };
  for (const Case& C : Cases) {
    TDispMetrics M;
    M.SetPPI(C.In);
    EXPECT_FLOAT_EQ(M.Scale, C.Scale) << C.In;
    EXPECT_EQ(M.PPI, C.PPI) << C.In;
    EXPECT_FLOAT_EQ(M.InvScale, 1 / C.Scale) << C.In;
  }
}

TEST(DispMetrics, LineWidthsAndScaleClass) {
  // Bit 0 set keeps the line factor out, so the widths follow from the scale alone.
  SetPPIFlags(1);
  struct Case { int32_t PPI; int32_t Line, Thin, Class; float Half; };
  const Case Cases[] = {
      {96, 1, 1, 1, 1.0f},
      {120, 1, 1, 1, 1.0f},   // 1.25: round(0.75) = 1 line, thin max(1, round(0.19))
      {168, 1, 1, 1, 1.0f},   // 1.75: round(1.25) = 1
      {192, 2, 1, 2, 1.0f},
      {240, 2, 1, 2, 1.25f},  // 2.5: round(2.0000000298) = 2
      {288, 3, 1, 3, 1.5f},   // thin: round(1.65 - 0.5) = 1
      {384, 4, 2, 4, 2.0f},   // thin: round(2.2 - 0.5) = 2
  };
  for (const Case& C : Cases) {
    TDispMetrics M;
    M.SetPPI(C.PPI);
    EXPECT_EQ(M.LineWidth, C.Line) << C.PPI;
    EXPECT_EQ(M.ThinLineWidth, C.Thin) << C.PPI;
    EXPECT_EQ(M.LineWidth2, C.Line) << C.PPI;
    EXPECT_EQ(M.ThinLineWidth2, C.Thin) << C.PPI;
    EXPECT_EQ(M.ScaleClass, C.Class) << C.PPI;
    EXPECT_FLOAT_EQ(M.HalfLineScale, C.Half) << C.PPI;
  }
}

TEST(DispMetrics, LineFactorAppliesWhenFlagBitZeroIsClear) {
  SetLineFactor(1.5f);
  SetPPIFlags(0);
  TDispMetrics M;
  M.SetPPI(192);
  // Scale 2 x factor 1.5 = 3, and half of that is 1.5.
  EXPECT_FLOAT_EQ(M.LineScale, 3.0f);
  EXPECT_EQ(M.LineWidth, 3);
  EXPECT_FLOAT_EQ(M.HalfLineScale, 1.5f);
  M.SetPPI(96);  // unscaled lines stay 1 whatever the factor
  EXPECT_FLOAT_EQ(M.LineScale, 1.0f);
  SetLineFactor(0.5f);  // taken as at least 1
  M.SetPPI(192);
  EXPECT_FLOAT_EQ(M.LineScale, 2.0f);
  SetPPIFlags(1);
  SetLineFactor(1.5f);
  M.SetPPI(192);
  EXPECT_FLOAT_EQ(M.LineScale, 2.0f);
  // Back to the neutral factor, since it outlives this test.
  SetLineFactor(1);
}

TEST(DispMetrics, ScaledTakesTheWholePixelsBelow) {
  TDispMetrics M;
  M.SetPPI(120, 144);
  EXPECT_EQ(M.Scaled(10), 12);  // 12.5
  EXPECT_EQ(M.Scaled(2), 2);    // 2.5
  EXPECT_EQ(M.Scaled(3), 3);    // 3.75
  EXPECT_EQ(M.Scaled(8), 10);   // exact products stay
  // Rounding is towards minus infinity; truncation would give -2 here.
  EXPECT_EQ(M.Scaled(-2), -3);  // -2.5
  EXPECT_EQ(M.Scaled(0.5), 0);
  EXPECT_FLOAT_EQ(M.ScaledF(3), 3.75f);
  EXPECT_EQ(M.TruePPI, 144);
  EXPECT_FLOAT_EQ(M.TrueScale, 1.5f);
  EXPECT_EQ(M.TrueScaled(3), 4);  // 4.5
  EXPECT_EQ(M.TrueScaled(5), 7);  // 7.5
  EXPECT_FLOAT_EQ(M.TrueScaledF(3), 4.5f);
  EXPECT_FLOAT_EQ(M.InvScaledF(5), 4.0f);
  EXPECT_EQ(TrueTwoPixels(), 3);  // TrueScaled(2) of the last SetPPI
}

} // namespace
