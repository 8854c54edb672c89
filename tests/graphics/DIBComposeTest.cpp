// Copies and compositing between bitmaps.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/DIB.h"
#include "tests/graphics/DIBTestBitmaps.h"

TEST(DIBCompose, DrawAlphaToAtEachAlphaRange) {
  struct Case { uint32_t Src, Dst; int Alpha; uint32_t Expected; };
  const Case Cases[] = {
      // src + ((dst + 1) x (255 - srcAlpha)) div 256
      {0x80402010, 0xFF808080, 256, 0xFF7F5F4F},
      {0x80402010, 0xFF808080, 300, 0xFF7F5F4F},
      // a transparent black source leaves d as (d + 1) x 255 div 256
      {0x00000000, 0xFF80FF00, 256, 0xFF80FF00},
      {0x00000000, 0x10203040, 256, 0x10203040},
      // the source scaled by alpha / 256 first
      {0x80402010, 0xFF808080, 128, 0xFF807068},
      // negative: plain blend by -alpha / 256, rounded down
      {0x80402010, 0xFF808080, -64, 0xDF706864},
      {0x80402010, 0xFF808080, -256, 0x80402010},
      {0x80402010, 0xFF808080, 0, 0xFF808080},
  };
  for (const Case& C : Cases) {
    auto SrcOwner = Filled(7, 1, 32, C.Src);
    TDIB& Src = *SrcOwner;
    auto DstOwner = Filled(7, 1, 32, C.Dst);
    TDIB& Dst = *DstOwner;
    Src.DrawAlphaTo(&Dst, 0, 0, TRect(0, 0, 7, 1), C.Alpha);
    for (int X = 0; X < 7; ++X)  // whole steps of pixels and the last ones alone
      EXPECT_EQ(Dst.GetPixel(X, 0), C.Expected) << std::hex << C.Src << " over " << C.Dst << " at " << std::dec << C.Alpha;
  }
}

TEST(DIBCompose, CopyBetween24And32Bits) {
  auto S32Owner = Filled(4, 2, 32, 0x12345678);
  TDIB& S32 = *S32Owner;
  TDIB D24(4, 2, 24, true);
  S32.CopyTo(&D24, 0, 0, TRect(0, 0, 4, 2));
  EXPECT_EQ(D24.GetPixel(3, 1), 0xFF345678u);
  auto D32Owner = Filled(4, 2, 32, 0x00000000);
  TDIB& D32 = *D32Owner;
  auto S24Owner = Filled(4, 2, 24, 0x00ABCDEF);
  TDIB& S24 = *S24Owner;
  S24.CopyTo(&D32, 1, 0, TRect(0, 0, 2, 2));
  EXPECT_EQ(D32.GetPixel(0, 0), 0u);
  EXPECT_EQ(D32.GetPixel(1, 0), 0xFFABCDEFu);  // the copied area is made opaque
  EXPECT_EQ(D32.GetPixel(2, 1), 0xFFABCDEFu);
  EXPECT_EQ(D32.GetPixel(3, 1), 0u);
  TDIB Exact(4, 2, 32, true);
  S32.CopyTo(&Exact, 0, 0, TRect(0, 0, 4, 2));
  EXPECT_EQ(Exact.GetPixel(2, 1), 0x12345678u);
}

TEST(DIBCompose, CopyIsClippedOnBothSides) {
  auto SrcOwner = Filled(4, 4, 32, 0xFF111111);
  TDIB& Src = *SrcOwner;
  TDIB Dst(10, 10, 32, true);
  Dst.SetClipRect(TRect(2, 2, 8, 8));
  // A source rectangle beyond the source bitmap is cut to it; the destination to its clip.
  Src.CopyTo(&Dst, 0, 0, TRect(-4, -4, 8, 8));
  for (int Y = 0; Y < 10; ++Y)
    for (int X = 0; X < 10; ++X) {
      bool In = X >= 4 && X < 8 && Y >= 4 && Y < 8;
      ASSERT_EQ(Dst.GetPixel(X, Y), In ? 0xFF111111u : 0u) << X << "," << Y;
    }
}

TEST(DIBCompose, CopyHonoursBothOrigins) {
  TDIB Src(6, 6, 32, true), Dst(6, 6, 32, true);
  Src.FillRectAlpha(TRect(3, 3, 4, 4), 0xFF00FF00, 256);
  Src.MoveOrigin(3, 3);
  Dst.MoveOrigin(1, 1);
  Src.CopyTo(&Dst, 0, 0, TRect(0, 0, 1, 1));
  Dst.MoveOrigin(-1, -1);
  EXPECT_EQ(Dst.GetPixel(1, 1), 0xFF00FF00u);
}

TEST(DIBCompose, BlendToWithConstantAlpha) {
  auto SrcOwner = Filled(2, 1, 32, 0xFFFFFFFF);
  TDIB& Src = *SrcOwner;
  auto DstOwner = Filled(2, 1, 32, 0x00000000);
  TDIB& Dst = *DstOwner;
  Src.BlendTo(&Dst, 0, 0, TRect(0, 0, 2, 1), 0);
  EXPECT_EQ(Dst.GetPixel(0, 0), 0u);
  Src.BlendTo(&Dst, 0, 0, TRect(0, 0, 2, 1), 51);  // 255 x 51 / 255 = 51
  EXPECT_EQ(Dst.GetPixel(1, 0), 0x33333333u);
  Src.BlendTo(&Dst, 0, 0, TRect(0, 0, 2, 1), 1000);
  EXPECT_EQ(Dst.GetPixel(1, 0), 0xFFFFFFFFu);
  // Onto 24 bits a 32-bit source also weighs by its own alpha.
  auto HalfOwner = Filled(1, 1, 32, 0x80808080);
  TDIB& Half = *HalfOwner;
  auto D24Owner = Filled(1, 1, 24, 0x00000000);
  TDIB& D24 = *D24Owner;
  Half.BlendTo(&D24, 0, 0, TRect(0, 0, 1, 1), 255);
  EXPECT_EQ(D24.GetPixel(0, 0), 0xFF808080u);
}

TEST(DIBCompose, ComposeOperators) {
  // A: red 0x80 at alpha 0x80 (straight), B: opaque blue.
  auto AOwner = Filled(1, 1, 32, 0x80800000), BOwner = Filled(1, 1, 32, 0xFF0000FF);
  TDIB &A = *AOwner, &B = *BOwner;
  struct Case { int Op; uint32_t Expected; };
  const Case Cases[] = {
      {coOver, 0xFF40007F},  // A + B (1 - aA), A premultiplied first
      {coIn, 0x80400000},    // A x aB
      {coOut, 0x00000000},   // A (1 - aB)
      {coAtop, 0xFF40007F},  // A aB + B (1 - aA)
      {coXor, 0x7F00007F},   // A (1 - aB) + B (1 - aA)
      {coPlus, 0xFF4000FF},
  };
  for (const Case& C : Cases) {
    TDIB D(1, 1, 32, true);
    A.ComposeTo(&B, 0, 0, &D, 0, 0, TRect(0, 0, 1, 1), C.Op, 255, 255);
    EXPECT_EQ(D.GetPixel(0, 0), C.Expected) << "operator " << C.Op;
  }
  TDIB D(1, 1, 32, true);
  A.ComposeTo(&B, 0, 0, &D, 0, 0, TRect(0, 0, 1, 1), coOver, 0, 255);
  EXPECT_EQ(D.GetPixel(0, 0), 0xFF0000FFu);  // alpha1 0 leaves only B
  // Over outside memory the colours are taken as premultiplied already.
  uint32_t Pixel = 0x80800000;
  auto Outside = TDIB::CreateOnMemory(&Pixel, 1, 1, 4, 32);
  Outside->ComposeTo(&B, 0, 0, &D, 0, 0, TRect(0, 0, 1, 1), coOver, 255, 255);
  EXPECT_EQ(D.GetPixel(0, 0), 0xFF80007Fu);
}
