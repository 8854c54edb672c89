/*
 * Covers the limits of the numeric helpers: crossed bounds, products wider than 64 bits, zero
 * divisors and the ends of the angle range.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <numbers>

#include "util/Numbers.h"

namespace {

TEST(Numbers, ClampAppliesLowThenHigh) {
  EXPECT_EQ(Clamp(-3, 0, 10), 0);
  EXPECT_EQ(Clamp(11, 0, 10), 10);
  EXPECT_EQ(Clamp(5, 0, 10), 5);
  EXPECT_EQ(Clamp(5, 10, 0), 0);  // crossed limits: the high one wins
  EXPECT_EQ(Clamp(2.5f, 3.0f, 1.0f), 1.0f);
  EXPECT_EQ(Min(-2, 7), -2);
  EXPECT_EQ(Min3(3, -1, 2), -1);
  EXPECT_EQ(Max3(3, -1, 7), 7);
}

TEST(Numbers, MulDiv64KeepsTheFullProduct) {
  const int64_t Big = std::numeric_limits<int64_t>::max() / 2;
  // Big x 4 does not fit in 64 bits, so this passes only if the product is kept wider until the
  // division.
  EXPECT_EQ(MulDiv64(Big, 4, 8), Big / 2);
  EXPECT_EQ(MulDiv64(-7, 3, 2), -10);  // toward zero
  EXPECT_EQ(MulDiv64(7, 3, 0), 0);
}

TEST(Numbers, DivModIsUnsigned) {
  uint32_t R = 99;
  EXPECT_EQ(DivMod(17, 5, R), 3u);
  EXPECT_EQ(R, 2u);
  // Read as signed, this dividend would be -1 and the quotient 0.
  EXPECT_EQ(DivMod(0xFFFFFFFFu, 16, R), 0x0FFFFFFFu);
  EXPECT_EQ(R, 15u);
  EXPECT_EQ(DivMod(12, 0, R), 0u);
  EXPECT_EQ(R, 12u);
}

TEST(Numbers, PointAngleStartsAtTheTopAndStaysInOneTurn) {
  constexpr double Pi = std::numbers::pi;
  EXPECT_DOUBLE_EQ(PointAngle(0, 1), 1.5 * Pi);
  EXPECT_DOUBLE_EQ(PointAngle(1, 0), 2 * Pi);  // exactly one turn is not reduced
  EXPECT_DOUBLE_EQ(PointAngle(0, -1), 0.5 * Pi);
  EXPECT_DOUBLE_EQ(PointAngle(-1, 0), Pi);
  // Half-degree steps through one full turn, checking that no direction leaves the range 0 to 2
  // pi.
  for (int I = 0; I < 720; ++I) {
    double A = I * Pi / 360;
    double R = PointAngle(std::sin(A), std::cos(A));
    EXPECT_GE(R, 0) << I;
    EXPECT_LE(R, 2 * Pi) << I;
  }
}

} // namespace
