// Text on a bitmap: alignment, centring, ellipsis, clipping, measuring and the request's
// translation between the bitmap's coordinates and the clip area.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/DIB.h"
#include "graphics/QuickFont.h"
#include "tests/graphics/QuickFontTestEnv.h"

namespace {

// Draws text into small bitmaps and judges it by the bounding box of the pixels that changed,
// since exact glyph shapes depend on the font. InkOf finds that box in bitmap coordinates, whereas
// DrawText and GetPixel work relative to the origin of the bitmap. With the measure bit set,
// DrawText writes the text's extent back into the box it was given. The environment registered
// here starts the font library before the tests run.
[[maybe_unused]] auto* const Env = ::testing::AddGlobalTestEnvironment(new QuickFontEnvironment);

// Starts inside out, with huge minimums and negative maximums, so the first pixel found sets all
// four edges. Right and Bottom are one past the last inked pixel, and Right stays at -1 when there
// is none.
struct TInk {
  int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
  bool Empty() const { return Right < 0; }
};

// The pixels that differ from the background, in bitmap (not origin) coordinates.
TInk InkOf(TDIB& D, uint32_t Background = 0) {
  // GetPixel expects origin coordinates, so the origin is subtracted from each bitmap position.
  // Without that, a moved origin would shift the scan and miss part of the bitmap.
  TInk I;
  for (int Y = 0; Y < D.Height(); ++Y)
    for (int X = 0; X < D.Width(); ++X)
      if (D.GetPixel(X - D.OriginX(), Y - D.OriginY()) != Background) {
        I.Left = std::min(I.Left, X);
        I.Top = std::min(I.Top, Y);
        I.Right = std::max(I.Right, X + 1);
        I.Bottom = std::max(I.Bottom, Y + 1);
      }
  return I;
}

// One font shared by the tests that need only the plain preset. Tests that change settings build
// their own, as a change made here would carry over.
TQuickFont& Normal() {
  static TQuickFont F;
  F.SetName("P_Normal");
  return F;
}

TEST(QuickFontText, AlignmentAndEllipsisFlags) {
  struct TCase {
    uint32_t Flags;
    const char* Text;
    double Left, Right;  // where the ink must start and end (-1: anywhere)
  } Cases[] = {
      {tfLeft | tfVCenter | tfSingleLine, "COARSE", 10, -1},
      {tfRight | tfVCenter | tfSingleLine, "COARSE", -1, 110},
      {tfCenter | tfVCenter | tfSingleLine, "COARSE", -1, -1},
      {tfLeft | tfEndEllipsis | tfSingleLine, "Oscillator 3 = amplitude modulation", 10, -1},
      {tfLeft | tfMidEllipsis | tfSingleLine, "Oscillator 3 = amplitude modulation", 10, -1},
      {tfLeft | tfPathEllipsis | tfSingleLine, "/home/user/samples/kick.wav", 10, -1},
  };
  for (const TCase& C : Cases) {
    // The box runs from 10 to 110 in a bitmap of 120, which leaves a margin on both sides where
    // text spilling out would show. The limits 9 and 111 below allow one pixel for soft edges.
    TDIB D(120, 30, 32);
    TRectD Box{10, 0, 110, 30};
    D.DrawText(&Normal(), C.Text, Box, int32_t(C.Flags), 0xFFFFFFFF, 256);
    TInk I = InkOf(D);
    ASSERT_FALSE(I.Empty()) << C.Flags;
    EXPECT_GE(I.Left, 9) << C.Flags;
    EXPECT_LE(I.Right, 111) << C.Flags;
    if (C.Left >= 0) {
      EXPECT_NEAR(I.Left, C.Left, 2) << C.Flags;
    }
    if (C.Right >= 0) {
      EXPECT_NEAR(I.Right, C.Right, 2) << C.Flags;
    }
    if (C.Flags & tfCenter) {
      // The middle of the box is (10 + 110) / 2 = 60. The tolerance covers the uneven space beside
      // the first and last letters.
      EXPECT_NEAR((I.Left + I.Right) / 2.0, 60, 1.5);
    }
    if (C.Flags & tfVCenter) {
      EXPECT_NEAR((I.Top + I.Bottom) / 2.0, 15, 2.5);
    }
  }
}

TEST(QuickFontText, AlphaZeroDrawsNothingButStillMeasures) {
  TDIB D(100, 30, 32);
  TRectD Box{0, 0, 100, 30};
  D.DrawText(&Normal(), "Text", Box, 0, 0xFFFFFFFF, 0);
  EXPECT_TRUE(InkOf(D).Empty());
  // The measure bit works even at alpha 0: the box shrinks from the full 100 to the width of the
  // text.
  D.DrawText(&Normal(), "Text", Box, int32_t(1u << tfMeasureShift), 0xFFFFFFFF, 0);
  EXPECT_GT(Box.Right - Box.Left, 10);
  EXPECT_LT(Box.Right, 100);
}

TEST(QuickFontText, ClipFlagOutsideTheClipRectangle) {
  TDIB D(100, 40, 32);
  D.SetClipRect(TRect(0, 0, 50, 40));
  // Starts at 60 while the clip ends at 50, so nothing of the box can be visible.
  TRectD Box{60, 0, 100, 40};
  D.DrawText(&Normal(), "Text", Box, tfClip, 0xFFFFFFFF, 256);
  EXPECT_TRUE(InkOf(D).Empty());
  EXPECT_EQ(D.ClipRect().Right, 50);  // restored
  D.DrawText(&Normal(), "Text", Box, int32_t(tfClip | (1u << tfMeasureShift)), 0xFFFFFFFF, 256);
  // Measuring a box that is clipped away entirely gives an empty rectangle at zero, not its old
  // position.
  EXPECT_EQ(Box, (TRectD{0, 0, 0, 0}));
  // Inside, the clip flag cuts the text at the box.
  TRectD Narrow{0, 0, 20, 40};
  D.DrawText(&Normal(), "Long text here", Narrow, tfClip | tfVCenter, 0xFFFFFFFF, 256);
  TInk I = InkOf(D);
  ASSERT_FALSE(I.Empty());
  EXPECT_LE(I.Right, 20);
  // The narrower clip used while drawing must not remain in the bitmap.
  EXPECT_EQ(D.ClipRect(), TRect(0, 0, 50, 40));
}

TEST(QuickFontText, MeasuringInOriginCoordinates) {
  TDIB D(200, 100, 32);
  D.MoveOrigin(30, 20);
  // Given in origin coordinates, so -10 to 150 means columns 20 to 180 of the bitmap. Origin and
  // clip corner differ on purpose: mixing up the two would shift the measured box.
  D.SetClipRect(TRect(-10, -5, 150, 70));
  TRectD Box{5, 7, 105, 40};
  D.DrawText(&Normal(), "Trivane", Box, int32_t(1u << tfMeasureShift), 0, 256);
  // The box comes back in the coordinates it was given in, with the same corner.
  EXPECT_NEAR(Box.Left, 5, 1e-9);
  EXPECT_NEAR(Box.Top, 7, 1e-9);
  double Width = 0, Height = 0;
  Normal().MeasureText("Trivane", Width, Height, 0);
  EXPECT_NEAR(Box.Right - Box.Left, Width, 1e-9);
  EXPECT_NEAR(Box.Bottom - Box.Top, Height, 1e-9);
  // Drawn, the ink lands where the measured box says.
  TRectD Draw{5, 7, 105, 40};
  D.DrawText(&Normal(), "Trivane", Draw, 0, 0xFFFFFFFF, 256);
  TInk I = InkOf(D);
  // InkOf reports bitmap columns, so the origin of 30 is taken off before comparing with the box.
  EXPECT_NEAR(I.Left - 30, 5, 2);
  EXPECT_GE(I.Top - 20, 7);
  EXPECT_LE(I.Bottom - 20, 7 + Height + 1);
  TRect R(5, 7, 105, 40);
  D.DrawTextRect(&Normal(), "Trivane", R, int32_t(1u << tfMeasureShift), 0, 256);
  // The edges are rounded, not the size: the right edge is 5 + Width rounded to the nearest.
  EXPECT_EQ(R, TRect(5, 7, int32_t(std::lrint(5 + Width)), int32_t(std::lrint(7 + Height))));
}

TEST(QuickFontText, YOffsetMovesTheText) {
  // Uses its own font, because the offset would stay set in the shared one.
  TQuickFont F;
  F.SetName("P_Normal");
  TDIB A(60, 40, 32), B(60, 40, 32);
  TRectD Box{0, 0, 60, 40};
  A.DrawText(&F, "Hi", Box, tfVCenter, 0xFFFFFFFF, 256);
  F.SetYOffset(5);
  B.DrawText(&F, "Hi", Box, tfVCenter, 0xFFFFFFFF, 256);
  // The letters are the same in both bitmaps, so the tops must differ by exactly the offset,
  // whatever their shape.
  EXPECT_EQ(InkOf(B).Top - InkOf(A).Top, 5);
}

TEST(QuickFontText, GlyphCellsAndTwentyFourBits) {
  TQuickFont Glyphs;
  Glyphs.SetName("QvGlyphsEx.qvfont");
  Glyphs.SetHeight(32);
  Glyphs.SetFilter(QFF_Sharper);
  Glyphs.SetHinting(QFH_Internal);
  for (int Bits : {32, 24}) {
    TDIB D(38, 38, Bits);
    TRectD Cell{0, 0, 38, 38};
    D.DrawText(&Glyphs, "\uF063", Cell, 0x1A, 0xFFFFA830, 272);
    // An untouched pixel reads as opaque black in a 24-bit bitmap and as 0 in a 32-bit one. With
    // the wrong background every pixel would count as ink.
    TInk I = InkOf(D, Bits == 24 ? 0xFF000000u : 0u);
    ASSERT_FALSE(I.Empty()) << Bits;
    // The cell is 38 pixels wide and high, so its middle is at 19 in both directions.
    EXPECT_NEAR((I.Left + I.Right) / 2.0, 19, 1.5) << Bits;
    EXPECT_NEAR((I.Top + I.Bottom) / 2.0, 19, 2.5) << Bits;
    EXPECT_GT(I.Right - I.Left, 20) << Bits;  // the sine spans most of the em
  }
}

}  // namespace
