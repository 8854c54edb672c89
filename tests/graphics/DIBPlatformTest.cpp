// The bitmap on the window system: sections and their contexts, transfers to contexts, the
// canvas, palettes and the clipboard block.
#include <gtest/gtest.h>

#include "graphics/DIB.h"
#include "graphics/GlobalMemoryStream.h"
#include "graphics/PaletteManager.h"
#include "platform/vcl/Clipbrd.h"

// Covers the bitmap where it meets the window system: device contexts, canvases, palettes, the
// clipboard and the scratch bitmaps. The last constructor argument chooses plain memory (true) or
// a section (false), and some tests run with both because the same pixels must come out either
// way. Bitmaps drawn on through Handle or Canvas are created as sections. The palette manager and
// the scratch bitmaps outlive a single test, so the palette test compares with the count it
// started from and the scratch test releases what it acquires.
TEST(DIBPlatform, SectionsHaveAContextAndKeepPixelsWhenSwitched) {
  TDIB D(6, 4, 32, false);
  EXPECT_FALSE(D.MemoryOnly());
  EXPECT_NE(D.Handle(), nullptr);
  D.FillRectAlpha(TRect(1, 1, 3, 3), 0xFF102030, 256);
  // Each switch changes the storage under the bitmap, so the pixels have to be carried over, both
  // the drawn ones and the zeros.
  D.EnsureMemoryOnly();
  EXPECT_TRUE(D.MemoryOnly());
  EXPECT_EQ(D.GetPixel(2, 2), 0xFF102030u);
  D.EnsureSection();
  EXPECT_FALSE(D.MemoryOnly());
  EXPECT_EQ(D.GetPixel(2, 2), 0xFF102030u);
  EXPECT_EQ(D.GetPixel(0, 0), 0u);
}

TEST(DIBPlatform, BltToDCFromMemoryAndFromSection) {
  for (bool MemoryOnly : {true, false}) {
    TDIB Src(4, 4, 32, MemoryOnly), Dst(8, 8, 32, false);
    Src.FillRectAlpha(TRect(0, 0, 4, 4), 0xFF0000FF, 256);
    Src.FillRectAlpha(TRect(2, 2, 3, 3), 0xFFFF0000, 256);
    // Source (1, 1) lands on (3, 1), so the blue pixel at (2, 2) goes to (4, 2). The copy covers
    // columns 3 to 5 and rows 1 to 3; the last two checks look just outside it.
    Src.BltToDC(Dst.Handle(), 3, 1, TRect(1, 1, 4, 4));
    EXPECT_EQ(Dst.GetPixel(3, 1), 0xFF0000FFu) << MemoryOnly;
    EXPECT_EQ(Dst.GetPixel(4, 2), 0xFFFF0000u) << MemoryOnly;
    EXPECT_EQ(Dst.GetPixel(2, 1), 0u) << MemoryOnly;
    EXPECT_EQ(Dst.GetPixel(6, 4), 0u) << MemoryOnly;
  }
}

TEST(DIBPlatform, BltToDCFromBottomUpOutsideMemory) {
  std::vector<uint32_t> Buffer(2 * 2);
  Buffer[0] = 0xFF00FF00;  // the last row in memory order is the top visible row
  // The pointer names the top visible row, which starts at Buffer[2], and the pitch of -8 bytes
  // steps back one row of two pixels. Y = 1 therefore reads Buffer[0].
  auto D = TDIB::CreateOnMemory(Buffer.data() + 2, 2, 2, -8, 32);
  EXPECT_EQ(D->GetPixel(0, 1), 0xFF00FF00u);
  TDIB Dst(2, 2, 32, false);
  D->BltToDC(Dst.Handle(), 0, 0, TRect(0, 0, 2, 2));
  EXPECT_EQ(Dst.GetPixel(0, 1), 0xFF00FF00u);
  EXPECT_EQ(Dst.GetPixel(0, 0), 0u);
}

TEST(DIBPlatform, AlphaBlendToDCUsesPerPixelAlpha) {
  TDIB Src(1, 1, 32, true), Dst(1, 1, 32, false);
  Src.FillRectAlpha(TRect(0, 0, 1, 1), 0x00000000, 256);  // transparent, premultiplied
  Dst.FillRectAlpha(TRect(0, 0, 1, 1), 0xFF808080, 256);
  Src.AlphaBlendToDC(Dst.Handle(), 0, 0, TRect(0, 0, 1, 1), 255);
  // With premultiplied colours the result is source + destination x (255 - source alpha) / 255.
  // Here that is 0 + 0x80, so the grey stays.
  EXPECT_EQ(Dst.GetPixel(0, 0), 0xFF808080u);
  // A negative alpha ignores the source's alpha: a plain constant blend.
  Src.AlphaBlendToDC(Dst.Handle(), 0, 0, TRect(0, 0, 1, 1), -255);
  EXPECT_EQ(Dst.GetPixel(0, 0) & 0xFFFFFF, 0u);
}

TEST(DIBPlatform, CanvasDrawingMakesTheImagePrivate) {
  TDIB A(4, 4, 32, false), B;
  // Both bitmaps now use one image. It has to be split before the canvas draws, or the red would
  // appear in A as well.
  B.Assign(&A);
  ASSERT_EQ(A.SharedImage(), B.SharedImage());
  TCanvas* C = B.Canvas();
  C->Brush()->SetColor(clRed);
  C->FillRect(TRect(0, 0, 4, 4));
  EXPECT_NE(A.SharedImage(), B.SharedImage());
  // A TColor keeps red in its low byte, while GetPixel returns red in bits 16 to 23, so clRed
  // reads back as 0xFF0000.
  EXPECT_EQ(B.GetPixel(1, 1) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(A.GetPixel(1, 1), 0u);
}

TEST(DIBPlatform, DrawOnACanvasStretches) {
  for (bool MemoryOnly : {true, false}) {
    TDIB Src(2, 2, 32, MemoryOnly), Dst(4, 4, 32, false);
    Src.FillRectAlpha(TRect(1, 1, 2, 2), 0xFF00FF00, 256);
    Dst.Canvas()->StretchDraw(TRect(0, 0, 4, 4), &Src);
    // At twice the size source pixel (1, 1) covers columns and rows 2 to 3, and (1, 1) still
    // belongs to source pixel (0, 0).
    EXPECT_EQ(Dst.GetPixel(3, 3) & 0xFFFFFF, 0x00FF00u) << MemoryOnly;
    EXPECT_EQ(Dst.GetPixel(1, 1) & 0xFFFFFF, 0u) << MemoryOnly;
  }
}

TEST(DIBPlatform, PalettesAreSharedByTable) {
  TPaletteManager& M = TPaletteManager::Instance();
  const int32_t Before = M.Count();
  uint32_t Table[256] = {};
  Table[1] = 0x123456;
  HPALETTE P1 = M.Acquire(Table), P2 = M.Acquire(Table);
  ASSERT_NE(P1, nullptr);
  EXPECT_EQ(P1, P2);
  EXPECT_EQ(M.Find(P1)->UseCount, 2);
  // The same array with other contents must give another palette, so sharing goes by the colours
  // and not by the table's address.
  Table[2] = 1;
  HPALETTE P3 = M.Acquire(Table);
  EXPECT_NE(P3, P1);
  // P1 was acquired twice, so the first release only lowers its use count. It leaves the manager
  // with the second one.
  M.Release(P1);
  EXPECT_EQ(M.Count(), Before + 2);
  M.Release(P1);
  M.Release(P3);
  EXPECT_EQ(M.Count(), Before);
  M.Release(P3);  // unknown now: ignored
  TDIB D(2, 2, 8, true);
  EXPECT_NE(D.Palette(), nullptr);
  TDIB T(2, 2, 32, true);
  EXPECT_EQ(T.Palette(), nullptr);
}

TEST(DIBPlatform, ClipboardBlockRoundTrip) {
  TDIB D(3, 2, 32, true);
  D.FillRectAlpha(TRect(0, 0, 3, 2), 0x80402010, 256);
  uint32_t Format = 0;
  HANDLE Data = nullptr;
  HPALETTE Palette = nullptr;
  D.SaveToClipboardFormat(Format, Data, Palette);
  EXPECT_EQ(Format, CF_DIB);
  ASSERT_NE(Data, nullptr);
  // The block holds the 40-byte header and 24 bytes of pixels, with no file header.
  EXPECT_EQ(GlobalSize(Data), SIZE_T(40 + 3 * 2 * 4));
  TDIB L;
  L.LoadFromClipboardFormat(Format, Data, Palette);
  EXPECT_EQ(L.GetPixel(2, 1), 0x80402010u);
  EXPECT_THROW(L.LoadFromClipboardFormat(CF_TEXT, Data, nullptr), EInvalidGraphic);
  // Loading does not take the block over. It is still used by the refused call above and is freed
  // here by the caller.
  GlobalFree(Data);
}

TEST(DIBPlatform, AssignFromOtherGraphicsAndToABitmap) {
  TPngImage Png;
  Png.SetSize(3, 2);
  for (uint32_t& P : Png.Image().Pixels) P = 0xFF204080;
  TDIB D;
  D.Assign(&Png);  // any other graphic: a 24-bit bitmap with the graphic drawn on it
  EXPECT_EQ(D.BitCount(), 24);
  EXPECT_EQ(D.Width(), 3);
  EXPECT_TRUE(D.MemoryOnly());
  EXPECT_EQ(D.GetPixel(2, 1), 0xFF204080u);
  TBitmap B;
  B.Assign(&D);  // through the bitmap's own assignment, which asks the source
  EXPECT_EQ(B.Width(), 3);
  TDIB Back;
  Back.Assign(&B);  // a platform bitmap: its format and pixels
  EXPECT_EQ(Back.BitCount(), 24);
  EXPECT_EQ(Back.GetPixel(1, 0), 0xFF204080u);
}

TEST(DIBPlatform, ScratchSectionsServeOnlySectionRequests) {
  TDIB* Section = AcquireScratchDIB(16, 16, false);
  EXPECT_FALSE(Section->MemoryOnly());
  ReleaseScratchDIB(Section);
  // The section is free again and large enough, but a request for plain memory must not receive
  // it.
  TDIB* Memory = AcquireScratchDIB(16, 16, true);
  EXPECT_NE(Memory, Section);
  EXPECT_TRUE(Memory->MemoryOnly());
  TDIB* Again = AcquireScratchDIB(8, 8, false);
  EXPECT_EQ(Again, Section);  // kept its section and pixels while free
  // The free 16 x 16 bitmap serves the smaller request, and its clip is set to the 8 x 8 asked
  // for, so callers must not take the bitmap's own size for the requested one.
  EXPECT_EQ(Again->ClipRect(), TRect(0, 0, 8, 8));
  ReleaseScratchDIB(Memory);
  ReleaseScratchDIB(Again);
}

TEST(DIBPlatform, ThroughTheClipboardObject) {
  TDIB D(4, 3, 32, true);
  D.FillRectAlpha(TRect(0, 0, 4, 3), 0xC0302010, 256);
  Clipboard()->Assign(&D);  // goes on as CF_DIB
  EXPECT_TRUE(Clipboard()->HasFormat(CF_DIB));
  TDIB L;
  L.Assign(Clipboard());
  EXPECT_EQ(L.Width(), 4);
  // The alpha byte 0xC0 survives as well, so the picture crosses the clipboard with all 32 bits.
  EXPECT_EQ(L.GetPixel(3, 2), 0xC0302010u);
}
