// Construction, format, origin and clipping, and the scratch pool of TDIB.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/DIB.h"

TEST(DIBCore, ColorToDIBSwapsRedAndBlueAndSetsAlpha) {
  EXPECT_EQ(ColorToDIB(0x000000FF), 0xFFFF0000u);
  // Red is the low byte of the input, 0x56, and lands above green. The input's top byte is
  // dropped, as the 0x7F below shows.
  EXPECT_EQ(ColorToDIB(0x00123456), 0xFF563412u);
  EXPECT_EQ(ColorToDIB(0x7F00FF00), 0xFF00FF00u);
}

TEST(DIBCore, CreateAndEmpty) {
  TDIB Empty;
  EXPECT_TRUE(Empty.Empty());
  EXPECT_EQ(Empty.PixelsPerInch(), 96);
  // The constructor raises sides below one to 1, whereas SetWidth(0) and SetFormat with a zero
  // side empty the bitmap.
  TDIB Tiny(0, 0, 32, true);
  EXPECT_FALSE(Tiny.Empty());
  EXPECT_EQ(Tiny.Width(), 1);
  EXPECT_EQ(Tiny.Height(), 1);
  TDIB D(10, 7, 32, true);
  EXPECT_EQ(D.Stride(), 40);
  EXPECT_EQ(D.GetPixel(9, 6), 0u);  // pixels start zeroed
  EXPECT_EQ(D.ClipRect(), TRect(0, 0, 10, 7));
  D.SetWidth(0);
  EXPECT_TRUE(D.Empty());
}

TEST(DIBCore, StrideIsPaddedToFourBytes) {
  struct Case { int32_t W, Bits; int64_t Stride; };
  // Stride is (W x Bits + 31) div 32 x 4: 33 pixels of 1 bit give 64 div 32 x 4 = 8, and 5 of 24
  // bits give 151 div 32 x 4 = 16.
  for (Case C : {Case{1, 1, 4}, Case{33, 1, 8}, Case{3, 4, 4}, Case{9, 4, 8}, Case{5, 8, 8},
                 Case{3, 16, 8}, Case{5, 24, 16}, Case{7, 32, 28}}) {
    TDIB D(C.W, 2, C.Bits, true);
    EXPECT_EQ(D.Stride(), C.Stride) << C.W << "x" << C.Bits;
  }
}

TEST(DIBCore, EmptyBitmapTakesASideWithTheOtherAtLeastOne) {
  TDIB D;
  D.SetWidth(12);
  EXPECT_EQ(D.Width(), 12);
  EXPECT_EQ(D.Height(), 1);
  // A bitmap that never had a format gets 8 bits a pixel.
  EXPECT_EQ(D.BitCount(), 8);
  D.SetHeight(5);
  EXPECT_EQ(D.Height(), 5);
  EXPECT_EQ(D.Width(), 12);
}

TEST(DIBCore, SetFormatBelowOneEmpties) {
  TDIB D(4, 4, 32, true);
  D.SetFormat(0, 4, 32);
  EXPECT_TRUE(D.Empty());
}

TEST(DIBCore, MoveOriginKeepsClipOnTheSamePixels) {
  TDIB D(20, 20, 32, true);
  D.SetClipRect(TRect(2, 3, 18, 19));
  D.MoveOrigin(10, 5);
  // The clip is kept relative to the origin, so moving by (10, 5) subtracts that from its corners:
  // 2 - 10 = -8, 19 - 5 = 14.
  EXPECT_EQ(D.ClipRect(), TRect(-8, -2, 8, 14));
  D.FillRectAlpha(TRect(0, 0, 2, 2), 0xFF112233, 256);
  for (int Y = 0; Y < 20; ++Y)
    for (int X = 0; X < 20; ++X) {
      bool In = X >= 10 && X < 12 && Y >= 5 && Y < 7;
      // GetPixel counts from the moved origin too, so bitmap position (X, Y) is read at (X - 10, Y
      // - 5).
      ASSERT_EQ(D.GetPixel(X - 10, Y - 5), In ? 0xFF112233u : 0u) << X << "," << Y;
    }
  D.MoveOrigin(-10, -5);
  EXPECT_EQ(D.ClipRect(), TRect(2, 3, 18, 19));
}

TEST(DIBCore, ClipHelpers) {
  TDIB D(10, 10, 32, true);
  D.SetClipRect(TRect(2, 2, 8, 8));
  TRect R(0, 0, 5, 5);
  // R is narrowed in place to the part inside the clip.
  EXPECT_TRUE(D.ClipToVisible(R));
  EXPECT_EQ(R, TRect(2, 2, 5, 5));
  // Right and bottom edges are exclusive: a rectangle starting at 8 misses a clip that ends at 8.
  EXPECT_FALSE(D.RectVisible(TRect(8, 0, 10, 10)));
  EXPECT_TRUE(D.IntersectClipRect(TRect(4, 4, 20, 20)));
  EXPECT_EQ(D.ClipRect(), TRect(4, 4, 8, 8));
  // Touching at the corner (4, 4) leaves no common pixel, so the result is false; ResetClipRect
  // then returns to the full bitmap.
  EXPECT_FALSE(D.IntersectClipRect(TRect(0, 0, 4, 4)));
  D.ResetClipRect();
  EXPECT_EQ(D.ClipRect(), TRect(0, 0, 10, 10));
}

TEST(DIBCore, ClipOutsideTheBitmapNeverWritesOutside) {
  std::vector<uint32_t> Memory(6 * 4, 0xAAAAAAAAu);
  // Rows 1 and 2 of a 6 x 4 block are the bitmap; rows 0 and 3 must stay untouched.
  auto D = TDIB::CreateOnMemory(Memory.data() + 6, 6, 2, 24, 32);
  D->SetClipRect(TRect(-100, -100, 100, 100));
  D->FillRectAlpha(TRect(-50, -50, 50, 50), 0xFF010203, 256);
  D->FillDisc(3, 1, 0, 20, 0xFF010203, 1.0f);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Memory[i], 0xAAAAAAAAu);
    EXPECT_EQ(Memory[18 + i], 0xAAAAAAAAu);
    EXPECT_EQ(Memory[6 + i], 0xFF010203u);
  }
}

TEST(DIBCore, AssignSharesPixels) {
  TDIB A(4, 4, 32, true);
  TDIB B;
  B.Assign(&A);
  EXPECT_EQ(B.SharedImage(), A.SharedImage());
  A.FillRectAlpha(TRect(0, 0, 1, 1), 0xFF445566, 256);
  EXPECT_EQ(B.GetPixel(0, 0), 0xFF445566u);  // primitives write in place, no copy-on-write
  // Splits B from the shared image but keeps its pixels, so the later fill of A no longer reaches
  // B.
  B.MakeUnique(true);
  EXPECT_NE(B.SharedImage(), A.SharedImage());
  A.FillRectAlpha(TRect(0, 0, 1, 1), 0xFF000001, 256);
  EXPECT_EQ(B.GetPixel(0, 0), 0xFF445566u);
  B.Assign(nullptr);
  EXPECT_TRUE(B.Empty());
}

TEST(DIBCore, CopyConstructorCopiesPixelsOnRequest) {
  TDIB A(3, 2, 24, true);
  A.FillRectAlpha(TRect(0, 0, 3, 2), 0xFF102030, 256);
  TDIB Copy(&A, true), Blank(&A, false);
  EXPECT_EQ(Copy.BitCount(), 24);
  EXPECT_EQ(Copy.GetPixel(2, 1), 0xFF102030u);
  // The blank copy takes size and format only. Its pixels are zero, and 24 bits hold no alpha, so
  // it reads back as opaque black.
  EXPECT_EQ(Blank.GetPixel(2, 1), 0xFF000000u);
}

TEST(DIBCore, OutsideMemoryBottomUp) {
  // A 24-bit bottom-up buffer, wrapped with the pointer at its last row and a negative stride.
  const int W = 3, H = 2;
  std::vector<uint8_t> Buffer(size_t(W) * 3 * H, 0);
  // Each row is 3 x 3 = 9 bytes, so row 0 starts at byte 9 and the stride of -9 leads back to byte
  // 0. Outside memory need not have rows padded to four bytes.
  auto D = TDIB::CreateOnMemory(Buffer.data() + (H - 1) * W * 3, W, H, -W * 3, 24);
  TDIB Src(W, H, 32, true);
  Src.FillRectAlpha(TRect(0, 0, W, 1), 0x00AABBCC, 256);
  Src.FillRectAlpha(TRect(0, 1, W, 2), 0x00112233, 256);
  Src.CopyTo(D.get(), 0, 0, TRect(0, 0, W, H));
  // The visible top row is the last row in memory.
  EXPECT_EQ(Buffer[(H - 1) * W * 3 + 0], 0xCC);
  EXPECT_EQ(Buffer[(H - 1) * W * 3 + 2], 0xAA);
  EXPECT_EQ(Buffer[0], 0x33);
  EXPECT_EQ(Buffer[2], 0x11);
}

TEST(DIBCore, ScratchPoolReusesFreeBitmaps) {
  TDIB* A = AcquireScratchDIB(20, 10);
  TDIB* B = AcquireScratchDIB(20, 10);
  EXPECT_NE(A, B);
  EXPECT_EQ(A->BitCount(), 32);
  ReleaseScratchDIB(A);
  // A left edge of DIBClipFree marks a pooled bitmap as free.
  EXPECT_EQ(A->ClipRect().Left, DIBClipFree);
  TDIB* C = AcquireScratchDIB(8, 4);
  // A is the free one, so the smaller request gets it back. Only the clip shrinks to 8 x 4; the
  // bitmap may stay larger, which is why the sizes are tested with at least.
  EXPECT_EQ(C, A);
  EXPECT_EQ(C->ClipRect(), TRect(0, 0, 8, 4));
  EXPECT_GE(C->Width(), 8);
  TDIB* Big = AcquireScratchDIB(0, 300);
  // A zero side is taken as at least 1.
  EXPECT_GE(Big->Width(), 1);
  EXPECT_GE(Big->Height(), 300);
  ReleaseScratchDIB(nullptr);
  ReleaseScratchDIB(Big);
  ReleaseScratchDIB(B);
  // C and A are the same bitmap, so it is released once, through C.
  ReleaseScratchDIB(C);
}

TEST(DIBCore, ScratchReleaseResetsOrigin) {
  TDIB* A = AcquireScratchDIB(10, 10);
  A->MoveOrigin(3, 4);
  // Release has to undo the moved origin, or the next user of this bitmap would draw shifted by
  // (3, 4).
  ReleaseScratchDIB(A);
  TDIB* Again = AcquireScratchDIB(10, 10);
  EXPECT_EQ(Again, A);
  EXPECT_EQ(Again->OriginX(), 0);
  EXPECT_EQ(Again->ClipRect(), TRect(0, 0, 10, 10));
  ReleaseScratchDIB(Again);
}
