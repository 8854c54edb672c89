/*
 * Checks the colour functions against literal colour words, so any shift in rounding, clamping or
 * byte order shows up as a different hex value. Tables of cases drive the single functions, while
 * the shade and HSL groups feed one call's result into the next. Byte three matters in many inputs
 * because some functions change it, some carry it over and some force it.
 */
#include <gtest/gtest.h>

#include "util/Colors.h"

namespace {

// Amount is a signed offset for Brighten and a factor in 256ths for the two scale functions.
struct ColorCase {
  uint32_t Color;
  int32_t Amount;
  uint32_t Expected;
};

TEST(Colors, BrightenClampsEveryByte) {
  // First row in hex, low byte first: 00 + 40 = 40, 80 + 40 = C0, FF + 40 stops at FF, 00 + 40 =
  // 40. The rows with 300 go beyond the 255 that Brighten limits its amount to.
  const ColorCase Cases[] = {
      {0x00FF8000, 0x40, 0x40FFC040},
      {0x10101010, -0x20, 0x00000000},
      {0x12345678, 0, 0x12345678},
      {0x00000000, 300, 0xFFFFFFFF},
      {0xFFFFFFFF, -300, 0x00000000},
      {0x80FF0001, -1, 0x7FFE0000},
  };
  for (const auto& C : Cases) EXPECT_EQ(Brighten(C.Color, C.Amount), C.Expected) << std::hex << C.Color;
}

TEST(Colors, ScaleRGBKeepsByteThreeScaleARGBDoesNot) {
  // Factor 128 halves and truncates: 255 x 128 shr 8 = 127 = 7F. Byte three stays 80 even at
  // factor 0.
  const ColorCase RGB[] = {
      {0x80FF8040, 128, 0x807F4020},
      {0x80FF8040, 256, 0x80FF8040},
      {0x80FF8040, 0, 0x80000000},
  };
  for (const auto& C : RGB) EXPECT_EQ(ScaleRGB(C.Color, C.Amount), C.Expected) << C.Amount;
  const ColorCase ARGB[] = {
      {0x80FF8040, 128, 0x407F4020},
      {0x80FF8040, 0, 0x00000000},
      {0x80FF8040, 384, 0xC0FFC060},  // factors above 256 brighten, clamped
  };
  for (const auto& C : ARGB) EXPECT_EQ(ScaleARGB(C.Color, C.Amount), C.Expected) << C.Amount;
}

TEST(Colors, MixColorsWeightsTowardTheFirst) {
  const uint32_t C1 = 0xAA102030, C2 = 0x55405060;
  EXPECT_EQ(MixColors(C1, C2, 256), 0x55102030u);
  EXPECT_EQ(MixColors(C1, C2, 0), C2);
  // Half way between the two, low byte in hex: 60 plus half of (30 - 60) is 48.
  EXPECT_EQ(MixColors(C1, C2, 128), 0x55283848u);
  // Negative differences shift toward minus infinity.
  EXPECT_EQ(MixColors(0x00000000, 0x00000001, 1), 0x00000000u);
  EXPECT_EQ(MixColors(0x00000002, 0x00000000, 1), 0x00000000u);
  // Amounts beyond 256 overshoot, clamped.
  EXPECT_EQ(MixColors(0x000000F0, 0x00000010, 512), 0x000000FFu);
}

TEST(Colors, LuminanceWeights) {
  EXPECT_EQ(Luminance(0x00FFFFFF), 255);
  EXPECT_EQ(Luminance(0xFF000000), 0);
  // Each product is truncated alone, so the three parts add up to 254, while white is summed
  // before the shift and gives 255.
  EXPECT_EQ(Luminance(0x000000FF), 76);
  EXPECT_EQ(Luminance(0x0000FF00), 149);
  EXPECT_EQ(Luminance(0x00FF0000), 29);
}

TEST(Colors, ShadesStepByLuminance) {
  TShadeColors S;
  MakeShades(S, 0x00808080, 40);  // sum 128 x 65536: step 40 x 0.5 = 20
  EXPECT_FLOAT_EQ(S.Step, 20.0f);
  EXPECT_EQ(S.Base, 0x00808080u);
  EXPECT_EQ(S.Darker, 0x006C6C6Cu);
  EXPECT_EQ(S.Lighter, 0x14949494u);
  // 20 x 1.75 = 35 = 23 hex goes onto all four bytes, so byte three leaves 0 as well.
  EXPECT_EQ(Shade(S, 1.75f), 0x23A3A3A3u);
  EXPECT_EQ(Shade(S, -0.5f), 0x00767676u);

  MakeShades(S, 0xFF808080, 5);  // step 2.5 rounds to even: 2
  EXPECT_EQ(S.Darker, 0xFD7E7E7Eu);
  EXPECT_EQ(S.Lighter, 0xFF828282u);

  uint32_t Dark, Light;
  ShadePair(0x00808080, Dark, Light, 40, 20);
  EXPECT_EQ(Dark, 0x006C6C6Cu);
  EXPECT_EQ(Light, 0x0A8A8A8Au);
}

TEST(Colors, ContrastShadeDarkensAgainstTheReference) {
  // Y(grey 128) = 2097152; a = 64 leaves 402653184, below the white reference's term:
  // (536870912 - 402653184) shr 22 = 32.
  EXPECT_EQ(ContrastShade(0x00808080, 0x00FFFFFF, 64, 128), 0xFF606060u);
  // A black reference gives 0 as the smaller term: darken by 128.
  EXPECT_EQ(ContrastShade(0x00808080, 0x00000000, 64, 128), 0xFF000000u);
  // Alpha 0 keeps the colour's full term, below a brighter reference's: only made opaque.
  EXPECT_EQ(ContrastShade(0x00404040, 0x00FFFFFF, 0, 0), 0xFF404040u);
  // Alpha 256 leaves nothing of the colour's term: darkened by its whole luminance.
  EXPECT_EQ(ContrastShade(0x00404040, 0x00FFFFFF, 256, 0), 0xFF000000u);
}

TEST(Colors, HSLConversions) {
  struct Case { float H, L, S; uint32_t Color; };
  // The rows with hue 0.25 give Q = 0.5 and P = 0: red is 0.25 (63.75 rounds to 64), green 0.5
  // (127.5 rounds to 128), blue 0.
  const Case Cases[] = {
      {0, 0.5f, 1, 0x000000FF},
      {1.0f / 3, 0.5f, 1, 0x0000FF00},
      {2.0f / 3, 0.5f, 1, 0x00FF0000},
      {0.5f, 0.5f, 0, 0x00808080},  // grey: all equal l; 127.5 rounds to even 128
      {0, 1, 0, 0x00FFFFFF},
      {0.25f, 0.25f, 1, 0x00008040},  // hue 90 degrees, dark
      {1.25f, 0.25f, 1, 0x00008040},  // whole turns drop out
      {-0.75f, 0.25f, 1, 0x00008040},
  };
  for (const auto& C : Cases) EXPECT_EQ(HSLToColor(C.H, C.L, C.S), C.Color) << C.H << " " << C.L;

  float H, L, S;
  RGBToHSL(1, 0, 0, H, L, S);
  EXPECT_FLOAT_EQ(H, 0);
  EXPECT_FLOAT_EQ(L, 0.5f);
  EXPECT_FLOAT_EQ(S, 1);
  RGBToHSL(0.25f, 0.25f, 0.25f, H, L, S);
  EXPECT_FLOAT_EQ(S, 0);
  EXPECT_FLOAT_EQ(L, 0.25f);
  ColorToHSL(0x00FF8000, H, L, S);  // r 0, g 128/255, b 1
  EXPECT_NEAR(H, (4 - 128 / 255.0) / 6, 1e-6);
  EXPECT_FLOAT_EQ(L, 0.5f);
  EXPECT_FLOAT_EQ(S, 1);

  // Round trip: the float error stays far below half a byte step, so the final rounding restores
  // each byte.
  for (uint32_t C : {0x00FF8000u, 0x00123456u, 0x00F0E0D0u, 0x00010203u, 0x0000FF00u}) {
    ColorToHSL(C, H, L, S);
    EXPECT_EQ(HSLToColor(H, L, S), C) << std::hex << C;
  }
}

TEST(Colors, ClampTableCoversMinus256To512) {
  // -256 and 512 are the table's outermost entries; larger values must go through ClampByte, which
  // compares instead of indexing.
  const std::pair<int, int> Cases[] = {{-256, 0}, {-1, 0}, {0, 0}, {128, 128}, {255, 255}, {256, 255}, {512, 255}};
  for (auto [Index, Value] : Cases) EXPECT_EQ(ClampTable[Index], Value) << Index;
  EXPECT_EQ(ClampByte(300), 255);
  EXPECT_EQ(ClampByte(100000), 255);
  EXPECT_EQ(ClampByte(-100000), 0);
  EXPECT_EQ(ClampByte(77), 77);
}

} // namespace
