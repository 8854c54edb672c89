// Gradient-table filling: ends, profiles, flags, splits and saturation.
#include "graphics/GradientTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr uint32_t Black = 0xFF000000, White = 0xFFFFFFFF;

struct TTable {
  TGradientEntry E[GradientTableSize];
};

TTable Ramp(uint32_t From, uint32_t To, double Profile, int32_t Flags) {
  TTable T;
  FillGradientRamp(T.E, GradientTableSize, GradientColor(From), GradientColor(To), Profile, Flags);
  return T;
}

bool Same(const TGradientEntry& A, const TGradientEntry& B) {
  return A.B == B.B && A.G == B.G && A.R == B.R && A.A == B.A;
}

}  // namespace

TEST(RendererTestGradient, BlackToWhiteEnds) {
  for (double Profile : {0.0, 0.7, -0.7})
    for (int32_t Flags : {0, 1, 2, 3}) {
      const TTable T = Ramp(Black, White, Profile, Flags);
      EXPECT_TRUE(Same(T.E[0], {0, 0, 0, 32640})) << Profile << " " << Flags;
      EXPECT_TRUE(Same(T.E[255], {32640, 32640, 32640, 32640})) << Profile << " " << Flags;
    }
}

TEST(RendererTestGradient, ProfilesAtOneFifth) {
  // Entry 51 sits at t = 0.2 of a plain ramp; values worked out by hand.
  struct Case {
    double Profile;
    int32_t Flags;
    int16_t Value;
  };
  const Case Cases[] = {
      {0, 0, 6528},        // 0.2
      {1, 0, 261},         // 0.2 + (0.008 - 0.2) = 0.008
      {-1, 0, 15928},      // 1 - (0.8 + 0.512 - 0.8) = 0.488
      {0, 1, 4230},        // (0.2 x 1.8)^2 = 0.1296
      {1, 2, 746},         // (e^0.8 - 1) / (e^4 - 1)
      {-1, 2, 18309},      // (1 - e^-0.8) / (1 - e^-4)
  };
  for (const Case& C : Cases) {
    const TTable T = Ramp(Black, White, C.Profile, C.Flags);
    EXPECT_NEAR(T.E[51].R, C.Value, 1) << C.Profile << " flags " << C.Flags;
    EXPECT_EQ(T.E[51].A, 32640);
  }
}

TEST(RendererTestGradient, NegativeProfileMirrorsThePositiveOne) {
  const TTable Up = Ramp(Black, White, 0.6, 0), Down = Ramp(Black, White, -0.6, 0);
  for (int I = 0; I < GradientTableSize; ++I)
    ASSERT_NEAR(Down.E[I].G, 32640 - Up.E[255 - I].G, 1) << I;
}

TEST(RendererTestGradient, ChannelsRampIndependently) {
  const TTable T = Ramp(0x80FF0000, 0xFF0000FF, 0, 0);
  EXPECT_TRUE(Same(T.E[0], {0, 0, 255 * 128, 128 * 128}));
  EXPECT_TRUE(Same(T.E[255], {255 * 128, 0, 0, 255 * 128}));
  EXPECT_EQ(T.E[128].B, 16384);  // 32640 x 128 / 255
}

TEST(RendererTestGradient, ShadedColoursSaturateInTheTable) {
  TGradientEntry E[GradientTableSize];
  FillGradientRamp(E, GradientTableSize, ShadedGradientColor(0x80C8C8C8, 100),
                   ShadedGradientColor(0x80C8C8C8, -300), 0, 0);
  EXPECT_TRUE(Same(E[0], {32767, 32767, 32767, 128 * 128}));  // 300 x 128 saturated
  EXPECT_TRUE(Same(E[255], {-12800, -12800, -12800, 128 * 128}));  // -100 x 128, alpha kept
}

TEST(RendererTestGradient, ShortRampsReachTheirEnd) {
  // A part of a table (one side of a split) runs over its own length.
  TGradientEntry E[40];
  FillGradientRamp(E, 40, GradientColor(Black), GradientColor(White), 0, 0);
  EXPECT_EQ(E[0].R, 0);
  EXPECT_EQ(E[39].R, 32640);
  // One entry holds the start colour instead of dividing by zero.
  FillGradientRamp(E, 1, GradientColor(White), GradientColor(Black), 0.5, 2);
  EXPECT_TRUE(Same(E[0], {32640, 32640, 32640, 32640}));
}
