/*
 * Judges the wave tables by measuring their samples: a single DFT bin gives the strength of one
 * harmonic, a scan gives the peak, and the tests hold these against what each shape should
 * contain. The tests share one table set, built on first use, and the noise test builds a second
 * one to compare with it. The last test leaves the tables aside and checks the left and right
 * gains of the pan function.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>

#include "host/PanLaw.h"
#include "host/WaveTables.h"

namespace {

const TWaveTables& Tables() {
  static TWaveTables T;
  return T;
}

// Magnitude of harmonic K of a table (one DFT bin).
double Harmonic(const float* Table, int K) {
  std::complex<double> Sum = 0;
  for (int I = 0; I < ZerfaWaveTableLength; I++)
    Sum += double(Table[I]) * std::polar(1.0, -2 * M_PI * K * I / ZerfaWaveTableLength);
  return std::abs(Sum) / ZerfaWaveTableLength;
}

double Peak(const float* Table) {
  double P = 0;
  for (int I = 0; I < ZerfaWaveTableLength; I++) P = std::max(P, std::fabs(double(Table[I])));
  return P;
}

}  // namespace

TEST(WaveTables, PeriodicShapesHoldOneCycleAtPeakOne) {
  for (int Shape : {wsSine, wsTriangle, wsSquare, wsSaw, wsRoundedSaw}) {
    const float* T = Tables().Table(Shape);
    SCOPED_TRACE(Shape);
    EXPECT_NEAR(Peak(T), 1.0, 1e-6);
    double Fundamental = Harmonic(T, 1);
    // A sine of peak one measures 0.5 here, because half its strength falls in the mirrored bin.
    // An ideal saw gives 1/pi, about 0.318, only just above the bound.
    EXPECT_GT(Fundamental, 0.3);
    EXPECT_LT(Harmonic(T, 0), 1e-6);  // no offset
    // One cycle per table: the fundamental is the strongest partial.
    for (int K = 2; K <= 8; K++) EXPECT_LT(Harmonic(T, K), Fundamental) << K;
  }
}

TEST(WaveTables, BandLimitedShapesHaveNoHarmonicsAboveTheLimit) {
  for (int Shape : {wsTriangle, wsSquare, wsSaw}) {
    const float* T = Tables().Table(Shape);
    SCOPED_TRACE(Shape);
    // Without this check a plain sine would pass the two limits below. An ideal triangle has 0.405
    // / 9, about 0.045, at harmonic 3.
    EXPECT_GT(Harmonic(T, 3), 0.01);
    EXPECT_LT(Harmonic(T, 200), 1e-6);
    EXPECT_LT(Harmonic(T, 1000), 1e-6);
  }
  // Square and triangle are odd-harmonic shapes.
  EXPECT_LT(Harmonic(Tables().Table(wsSquare), 2), 1e-6);
  EXPECT_LT(Harmonic(Tables().Table(wsTriangle), 4), 1e-6);
}

TEST(WaveTables, SineIsExact) {
  const float* T = Tables().Table(wsSine);
  EXPECT_FLOAT_EQ(T[0], 0.0f);
  EXPECT_FLOAT_EQ(T[ZerfaWaveTableLength / 4], 1.0f);
  EXPECT_FLOAT_EQ(T[3 * ZerfaWaveTableLength / 4], -1.0f);
}

TEST(WaveTables, NoiseStaysWithinRangeAndIsTheSameEveryTime) {
  const float* T = Tables().Table(wsNoise);
  double Sum = 0;
  for (int I = 0; I < ZerfaWaveTableLength; I++) {
    ASSERT_GE(T[I], -1.0f);
    ASSERT_LE(T[I], 1.0f);
    Sum += T[I];
  }
  EXPECT_NEAR(Sum / ZerfaWaveTableLength, 0.0, 0.05);
  EXPECT_GT(Peak(T), 0.99);
  // The comparison is bytewise against a separately built set, so the noise must come from a
  // repeatable sequence.
  TWaveTables Again;
  EXPECT_EQ(std::memcmp(Again.Table(wsNoise), T, sizeof(float) * ZerfaWaveTableLength), 0);
}

TEST(PanLaw, ConstantPowerAcrossTheField) {
  struct TCase {
    float Pan, Volume, Left, Right;
  };
  const float H = float(std::sqrt(0.5));
  // The last two cases fix the edges: a pan of -3 acts like -1, and a negative volume flips the
  // sign of both gains.
  for (TCase C : {TCase{-1, 1, 1, 0}, TCase{0, 1, H, H}, TCase{1, 1, 0, 1}, TCase{0, 0.5f, 0.5f * H, 0.5f * H},
                  TCase{-3, 1, 1, 0}, TCase{0, -1, -H, -H}}) {
    float L = -9, R = -9;
    ConstantPowerPan(C.Pan, C.Volume, L, R);
    EXPECT_NEAR(L, C.Left, 1e-6) << C.Pan;
    EXPECT_NEAR(R, C.Right, 1e-6) << C.Pan;
  }
  // Steps of 0.125 are exact in binary, so the loop does reach 1. The squared gains must add up to
  // 0.8 * 0.8 = 0.64 at each step.
  for (float Pan = -1; Pan <= 1; Pan += 0.125f) {
    float L, R;
    ConstantPowerPan(Pan, 0.8f, L, R);
    EXPECT_NEAR(L * L + R * R, 0.64, 1e-6);
  }
  float L1, R1, L2, R2;
  ConstantPowerPan(-0.5f, 1, L1, R1);
  ConstantPowerPan(0.5f, 1, L2, R2);
  EXPECT_GT(L1, R1);
  EXPECT_NEAR(L1, R2, 1e-6);
}
