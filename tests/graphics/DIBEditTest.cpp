// Resampling, blur, borders, trimming and bit-count conversion.
#include <gtest/gtest.h>

#include "graphics/DIB.h"

namespace {
// Each test builds small bitmaps in memory, runs one editing operation on them and compares pixels
// read back with values worked out by hand. Put fills a one-pixel rectangle at alpha 256, which
// stores all four colour bytes as given instead of blending them. StretchTo writes into a second
// bitmap that the test has already sized, while blurring, growing, trimming and converting change
// the bitmap in place, so later checks in a test depend on the calls before them.
void Put(TDIB& D, int X, int Y, uint32_t C) { D.FillRectAlpha(TRect(X, Y, X + 1, Y + 1), C, 256); }
}  // namespace

TEST(DIBEdit, StretchNearestDoubles) {
  TDIB S(2, 2, 32, true), D(4, 4, 32, true);
  Put(S, 0, 0, 0xFF000001); Put(S, 1, 0, 0xFF000002); Put(S, 0, 1, 0xFF000003); Put(S, 1, 1, 0xFF000004);
  ASSERT_TRUE(S.StretchTo(&D, TRect(0, 0, 2, 2), TRect(0, 0, 4, 4), 2, 2, 0, 0, siNearest));
  const uint32_t Expected[4] = {1, 1, 2, 2};
  for (int X = 0; X < 4; ++X) {
    EXPECT_EQ(D.GetPixel(X, 0), 0xFF000000u | Expected[X]);
    // Row 3 comes from source row 1, whose values 3 and 4 are each 2 above those of row 0.
    EXPECT_EQ(D.GetPixel(X, 3), 0xFF000000u | (Expected[X] + 2));
  }
}

TEST(DIBEdit, StretchLanczosAtScaleOneIsExact) {
  // Five 24-bit pixels take 15 bytes, so each row ends in a padding byte that the resampler has to
  // step over.
  TDIB S(5, 4, 24, true), D(5, 4, 24, true);
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 5; ++X) Put(S, X, Y, 0xFF000000u | uint32_t(X * 50) << 8 | uint32_t(Y * 60));
  // With no scaling and no shift each sample falls on a pixel centre, where the Lanczos kernel is
  // 1 and is 0 at the other centres, so the result must be equal and not just close.
  ASSERT_TRUE(S.StretchTo(&D, TRect(0, 0, 5, 4), TRect(0, 0, 5, 4), 1, 1, 0, 0, siLanczos));
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 5; ++X) EXPECT_EQ(D.GetPixel(X, Y), S.GetPixel(X, Y));
}

TEST(DIBEdit, StretchSuperSamplingAverages) {
  TDIB S(4, 2, 32, true), D(2, 1, 32, true);
  Put(S, 0, 0, 0xFFFFFFFF); Put(S, 1, 1, 0xFFFFFFFF);  // left block: two of four white
  ASSERT_TRUE(S.StretchTo(&D, TRect(0, 0, 4, 2), TRect(0, 0, 2, 1), 0.5, 0.5, 0, 0, siSuper));
  // The mean is 127.5, so 0x80 also fixes the rounding: cutting off would give 0x7F.
  EXPECT_EQ(D.GetPixel(0, 0), 0x80808080u);  // (255 + 0 + 0 + 255) / 4 on every byte
  EXPECT_EQ(D.GetPixel(1, 0), 0u);
}

TEST(DIBEdit, StretchShiftsAndBorders) {
  TDIB S(12, 12, 32, true);
  S.FillRectAlpha(TRect(0, 0, 12, 12), 0xFFFFFFFF, 256);
  TDIB Zero(24, 24, 32, true), Repeat(24, 24, 32, true);
  // Near an edge the Lanczos kernel reaches outside the source. The two calls differ only in what
  // it finds there: zeros, or the edge pixel repeated.
  S.StretchTo(&Zero, TRect(0, 0, 12, 12), TRect(0, 0, 24, 24), 2, 2, 0, 0, siLanczos | siBorderConst);
  S.StretchTo(&Repeat, TRect(0, 0, 12, 12), TRect(0, 0, 24, 24), 2, 2, 0, 0, siLanczos | siBorderRepeat);
  EXPECT_EQ(Repeat.GetPixel(0, 0), 0xFFFFFFFFu);
  EXPECT_LT(Zero.GetPixel(0, 0) & 0xFF, 0xF0u);  // the zero border darkens the edge
  EXPECT_EQ(Zero.GetPixel(12, 12), 0xFFFFFFFFu);
  // A shift of one destination pixel moves the picture right by one.
  TDIB Dot(3, 1, 32, true), Moved(3, 1, 32, true);
  Put(Dot, 0, 0, 0xFF0000FF);
  Dot.StretchTo(&Moved, TRect(0, 0, 3, 1), TRect(0, 0, 3, 1), 1, 1, 1, 0, siNearest | siExactEdges);
  EXPECT_EQ(Moved.GetPixel(1, 0), 0xFF0000FFu);
}

TEST(DIBEdit, StretchRefusesWhatItCannotDo) {
  TDIB S(4, 4, 32, true), D24(4, 4, 24, true), D(4, 4, 32, true);
  // This mark shows at the end that the two refused calls into D wrote nothing.
  Put(D, 0, 0, 0xFF123456);
  EXPECT_FALSE(S.StretchTo(&D24, TRect(0, 0, 4, 4), TRect(0, 0, 4, 4), 1, 1, 0, 0, siNearest));
  EXPECT_FALSE(S.StretchTo(&D, TRect(0, 0, 4, 4), TRect(0, 0, 4, 4), 1, 1, 0, 0, 3));
  EXPECT_FALSE(S.StretchTo(&D, TRect(0, 0, 4, 4), TRect(0, 0, 4, 4), 0, 1, 0, 0, siNearest));
  EXPECT_EQ(D.GetPixel(0, 0), 0xFF123456u);
}

TEST(DIBEdit, BoxBlur) {
  TDIB D(5, 5, 32, true);
  Put(D, 2, 2, 0xFFFFFFFF);
  D.BoxBlur(TRect(0, 0, 5, 5), TSize{3, 3}, TPoint(1, 1));
  // The mask around (1, 1) covers columns and rows 0 to 2 and just reaches the white pixel. The
  // sums must come from the old pixels: if the blur read its own results, (2, 2) would add several
  // 28s to the 255 and come out brighter.
  EXPECT_EQ(D.GetPixel(1, 1), 0x1C1C1C1Cu);  // (255 + 4) / 9 = 28
  EXPECT_EQ(D.GetPixel(2, 2), 0x1C1C1C1Cu);
  EXPECT_EQ(D.GetPixel(0, 0), 0u);           // outside the rectangle less the mask
  TDIB Small(2, 2, 32, true);
  Put(Small, 0, 0, 0xFFFFFFFF);
  Small.BoxBlur(TRect(0, 0, 2, 2), TSize{3, 3}, TPoint(1, 1));  // the mask does not fit
  EXPECT_EQ(Small.GetPixel(0, 0), 0xFFFFFFFFu);
}

TEST(DIBEdit, GrowBordersFillOrRepeat) {
  TDIB D(2, 1, 32, true);
  Put(D, 0, 0, 0xFF000001);
  Put(D, 1, 0, 0xFF000002);
  // The rectangle holds four margins, not corners: 1 left, 1 top, 2 right, 0 bottom. The width
  // becomes 1 + 2 + 2 = 5, the height 1 + 1 = 2, and the old (0, 0) moves to (1, 1).
  D.GrowBorders(TRect(1, 1, 2, 0), 0, 0xFFAAAAAA);
  ASSERT_EQ(D.Width(), 5);
  ASSERT_EQ(D.Height(), 2);
  EXPECT_EQ(D.GetPixel(0, 0), 0xFFAAAAAAu);
  EXPECT_EQ(D.GetPixel(1, 1), 0xFF000001u);
  EXPECT_EQ(D.GetPixel(4, 1), 0xFFAAAAAAu);
  TDIB R(2, 1, 32, true);
  Put(R, 0, 0, 0xFF000001);
  Put(R, 1, 0, 0xFF000002);
  R.GrowBorders(TRect(2, 1, 1, 1), 1, 0);
  EXPECT_EQ(R.GetPixel(0, 0), 0xFF000001u);
  EXPECT_EQ(R.GetPixel(4, 2), 0xFF000002u);
  R.GrowBorders(TRect(-2, -1, -1, -1), 0, 0);  // negative margins crop back
  EXPECT_EQ(R.Width(), 2);
  EXPECT_EQ(R.GetPixel(1, 0), 0xFF000002u);
}

TEST(DIBEdit, TrimEmptyCountsTheLeadingEdges) {
  TDIB D(10, 8, 32, true);
  // Black at alpha 1 still counts as content. The kept area is columns 3 to 6 and rows 2 to 4, so
  // 4 x 3; without this pixel it would shrink to 1 x 1.
  Put(D, 3, 2, 0x01000000);
  Put(D, 6, 4, 0xFF00FF00);
  D.TrimEmpty();
  EXPECT_EQ(D.Width(), 4);
  EXPECT_EQ(D.Height(), 3);
  EXPECT_EQ(D.TrimmedLeft(), 3);
  EXPECT_EQ(D.TrimmedTop(), 2);
  EXPECT_EQ(D.GetPixel(3, 2), 0xFF00FF00u);
}

TEST(DIBEdit, ConvertBitCount) {
  TDIB D(3, 1, 32, true);
  Put(D, 0, 0, 0x40FF8000);
  Put(D, 1, 0, 0x00FFFFFF);
  D.ConvertBitCount(24);
  EXPECT_EQ(D.BitCount(), 24);
  EXPECT_EQ(D.GetPixel(0, 0), 0xFFFF8000u);
  D.ConvertBitCount(32);
  EXPECT_EQ(D.GetPixel(1, 0), 0xFFFFFFFFu);  // a 32-bit result is opaque
  D.ConvertBitCount(16);
  // 0x80 becomes 16 of 31 in five bits, and 16 of 31 widens back to 132 = 0x84.
  EXPECT_EQ(D.GetPixel(0, 0), 0xFFFF8400u);  // 5-5-5: 0x80 keeps its top five bits
  D.ConvertBitCount(1);
  EXPECT_EQ(D.GetPixel(1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(D.GetPixel(2, 0), 0xFF000000u);
  TDIB P(2, 1, 24, true);
  Put(P, 0, 0, 0xFFFF0000);
  Put(P, 1, 0, 0xFF0000FF);
  P.ConvertBitCount(8);
  EXPECT_EQ(P.GetPixel(0, 0), 0xFFFF0000u);  // 3-3-2 index bits keep pure red and blue
  EXPECT_EQ(P.GetPixel(1, 0), 0xFF0000FFu);
  P.ConvertBitCount(4);                       // palette to palette by index
  EXPECT_EQ(P.BitCount(), 4);
  P.ConvertBitCount(0);
  EXPECT_TRUE(P.Empty());
  // Converting an empty bitmap to a real bit count gives it a width of 1 instead of failing.
  P.ConvertBitCount(32);
  EXPECT_EQ(P.Width(), 1);
  EXPECT_EQ(P.BitCount(), 32);
}
