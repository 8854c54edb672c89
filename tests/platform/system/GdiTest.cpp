// Bitmap sections, memory contexts, origins, clipping and blits against exact pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/system/WinGdi.h"

namespace {

// A 32-bit bitmap selected into a memory context of its own. Tests write pixels through Bits and
// draw through DC, and both reach the same memory, so the effect of a call can be read back as
// exact values.
struct TSection {
  HBITMAP Bitmap = nullptr;
  uint32_t* Bits = nullptr;
  HDC DC = nullptr;
  // The bitmap that the new context held at first. It has to be selected back before the section
  // can be deleted.
  HGDIOBJ Old = nullptr;
  int Width = 0;

  TSection(int W, int H, uint32_t Fill = 0) : Width(W) {
    BITMAPINFO I{};
    I.bmiHeader.biWidth = W;
    // A negative height makes row 0 the first in memory. With 32 bits a pixel the rows have no
    // padding, so At can use Y * Width + X.
    I.bmiHeader.biHeight = -H;
    I.bmiHeader.biBitCount = 32;
    void* P = nullptr;
    Bitmap = CreateDIBSection(nullptr, &I, DIB_RGB_COLORS, &P, nullptr, 0);
    Bits = static_cast<uint32_t*>(P);
    for (int K = 0; K < W * H; ++K) Bits[K] = Fill;
    DC = CreateCompatibleDC(nullptr);
    Old = SelectObject(DC, Bitmap);
  }
  // The order matters: the bitmap is taken out of the context first, because a selected bitmap
  // cannot be deleted.
  ~TSection() {
    SelectObject(DC, Old);
    DeleteDC(DC);
    DeleteObject(Bitmap);
  }
  uint32_t& At(int X, int Y) { return Bits[Y * Width + X]; }
};

// Fills through the context, so origins and clip apply to R. The brush is never selected into the
// context and can be deleted at once.
void Fill(HDC DC, RECT R, COLORREF C) {
  HBRUSH B = CreateSolidBrush(C);
  FillRect(DC, &R, B);
  DeleteObject(B);
}

} // namespace

TEST(GdiTest, SectionPixelsAreTheCallersMemory) {
  TSection S(4, 3);
  ASSERT_NE(S.Bits, nullptr);
  S.At(1, 2) = 0x00123456;
  // GDI may batch its work, so a flush belongs between direct memory access and drawing calls.
  GdiFlush();
  // Memory holds 0x00RRGGBB while COLORREF is 0x00BBGGRR, so 0x123456 reads as 0x563412. SetPixel
  // below swaps the other way.
  EXPECT_EQ(GetPixel(S.DC, 1, 2), COLORREF(0x563412));
  SetPixel(S.DC, 3, 0, RGB(1, 2, 3));
  EXPECT_EQ(S.At(3, 0), 0x00010203u);
  DIBSECTION D;
  // Asking for the size of a DIBSECTION returns the header as well as the BITMAP. The sign of the
  // height survives only in the header; bmHeight is 3.
  ASSERT_EQ(GetObject(S.Bitmap, sizeof D, &D), int(sizeof D));
  EXPECT_EQ(D.dsBm.bmWidth, 4);
  EXPECT_EQ(D.dsBm.bmHeight, 3);
  EXPECT_EQ(D.dsBm.bmBits, S.Bits);
  EXPECT_EQ(D.dsBmih.biHeight, -3);
  // A bitmap held by a context is not deleted.
  EXPECT_FALSE(DeleteObject(S.Bitmap));
}

TEST(GdiTest, BottomUpSectionsRunFromTheLastRow) {
  BITMAPINFO I{};
  I.bmiHeader.biWidth = 2;
  // A positive height makes the section bottom-up. Pixel (0, 0) is then in the second row of
  // memory, at index 1 * 2 + 0 = 2.
  I.bmiHeader.biHeight = 2;
  I.bmiHeader.biBitCount = 32;
  void* P;
  HBITMAP B = CreateDIBSection(nullptr, &I, DIB_RGB_COLORS, &P, nullptr, 0);
  HDC DC = CreateCompatibleDC(nullptr);
  HGDIOBJ Old = SelectObject(DC, B);
  SetPixel(DC, 0, 0, RGB(255, 0, 0));
  EXPECT_EQ(static_cast<uint32_t*>(P)[2], 0x00FF0000u); // the top row is the second in memory
  SelectObject(DC, Old);
  DeleteDC(DC);
  DeleteObject(B);
}

TEST(GdiTest, ViewportAndWindowOriginsMoveDrawing) {
  TSection S(20, 10);
  SetViewportOrgEx(S.DC, 10, 5, nullptr);
  // Device x is logical x - window origin + viewport origin, so the square covers 10 to 11 across
  // and 5 to 6 down. The right and bottom edges are exclusive.
  Fill(S.DC, {0, 0, 2, 2}, RGB(255, 255, 255));
  EXPECT_EQ(S.At(10, 5), 0x00FFFFFFu);
  EXPECT_EQ(S.At(11, 6), 0x00FFFFFFu);
  EXPECT_EQ(S.At(12, 5), 0u);
  EXPECT_EQ(S.At(9, 5), 0u);
  SetWindowOrgEx(S.DC, 3, 1, nullptr);
  // With the window origin at (3, 1), logical (3, 1) lands on 3 - 3 + 10 = 10 and 1 - 1 + 5 = 5.
  // Logical (0, 0) gives (7, 4) below.
  Fill(S.DC, {3, 1, 4, 2}, RGB(0, 0, 255));
  EXPECT_EQ(S.At(10, 5), 0x000000FFu);
  POINT P{0, 0};
  LPtoDP(S.DC, &P, 1);
  EXPECT_EQ(P.x, 7);
  EXPECT_EQ(P.y, 4);
}

TEST(GdiTest, ClipRegionsCombineAndFollowTheOrigin) {
  TSection S(10, 10);
  IntersectClipRect(S.DC, 2, 2, 8, 8);
  ExcludeClipRect(S.DC, 4, 4, 6, 6);
  RECT Box;
  // The clip is now a square with a hole, which no single rectangle can describe. Its box still
  // runs from 2 to 8, because the hole does not touch the edges.
  EXPECT_EQ(GetClipBox(S.DC, &Box), COMPLEXREGION);
  EXPECT_EQ(Box.left, 2);
  EXPECT_EQ(Box.right, 8);
  Fill(S.DC, {0, 0, 10, 10}, RGB(255, 255, 255));
  EXPECT_EQ(S.At(1, 1), 0u);
  EXPECT_EQ(S.At(2, 2), 0x00FFFFFFu);
  EXPECT_EQ(S.At(4, 4), 0u);
  EXPECT_EQ(S.At(7, 7), 0x00FFFFFFu);
  EXPECT_EQ(S.At(8, 8), 0u);
  // The clip box is reported in logical coordinates.
  SetViewportOrgEx(S.DC, 2, 0, nullptr);
  GetClipBox(S.DC, &Box);
  // The clip stays where it is on the device when the origin moves, so the left edge at 2 is now
  // reported as 2 - 2 = 0.
  EXPECT_EQ(Box.left, 0);
  // GetClipRgn copies into a region that must already exist, so an empty one is made for it. The
  // copy is in device units: (2, 2) is still inside in spite of the moved origin.
  HRGN R = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(S.DC, R), 1);
  EXPECT_TRUE(PtInRegion(R, 2, 2));
  EXPECT_FALSE(PtInRegion(R, 4, 4));
  EXPECT_EQ(SelectClipRgn(S.DC, nullptr), SIMPLEREGION);
  // A null region removes the clip altogether, and 0 means that there is none.
  EXPECT_EQ(GetClipRgn(S.DC, R), 0);
  // Combining with the whole area when there is no clip yet.
  HRGN Part = CreateRectRgn(0, 0, 3, 3);
  // The difference starts from the whole 10 by 10 surface, so removing the corner leaves an L
  // shape.
  EXPECT_EQ(ExtSelectClipRgn(S.DC, Part, RGN_DIFF), COMPLEXREGION);
  EXPECT_FALSE(PtVisible(S.DC, -2, 0)); // device (0, 0)
  EXPECT_TRUE(PtVisible(S.DC, 2, 0));   // device (4, 0)
  DeleteObject(Part);
  DeleteObject(R);
}

TEST(GdiTest, SaveAndRestoreBringBackOriginsAndClip) {
  TSection S(10, 10);
  int Level = SaveDC(S.DC);
  EXPECT_EQ(Level, 1);
  SetViewportOrgEx(S.DC, 5, 5, nullptr);
  IntersectClipRect(S.DC, 0, 0, 1, 1);
  SaveDC(S.DC);
  SetViewportOrgEx(S.DC, 1, 1, nullptr);
  // -1 goes back to the latest save, whose origin was (5, 5). The positive 1 below names the first
  // saved state.
  EXPECT_TRUE(RestoreDC(S.DC, -1));
  POINT P;
  GetViewportOrgEx(S.DC, &P);
  EXPECT_EQ(P.x, 5);
  EXPECT_TRUE(RestoreDC(S.DC, 1));
  GetViewportOrgEx(S.DC, &P);
  EXPECT_EQ(P.x, 0);
  RECT Box;
  EXPECT_EQ(GetClipBox(S.DC, &Box), SIMPLEREGION);
  EXPECT_EQ(Box.right, 10);
  // Restoring level 1 took it off the stack, so nothing is left to restore.
  EXPECT_FALSE(RestoreDC(S.DC, 1));
}

TEST(GdiTest, BitBltCopiesExactlyAndClips) {
  TSection A(8, 8), B(8, 8, 0x11111111);
  for (int Y = 0; Y < 8; ++Y)
    for (int X = 0; X < 8; ++X) A.At(X, Y) = uint32_t(0xFF000000u | (Y << 8) | X);
  // Each pixel holds its own position, Y in the second byte and X in the lowest, so a copied value
  // tells where it came from.
  IntersectClipRect(B.DC, 0, 0, 6, 6);
  ASSERT_TRUE(BitBlt(B.DC, 2, 3, 8, 8, A.DC, 1, 1, SRCCOPY));
  EXPECT_EQ(B.At(2, 3), 0xFF000101u);
  // The target starts at (2, 3) and the source at (1, 1), so (5, 5) comes from (4, 3), which holds
  // 0x0304.
  EXPECT_EQ(B.At(5, 5), 0xFF000304u);
  EXPECT_EQ(B.At(6, 5), 0x11111111u); // outside the clip
  EXPECT_EQ(B.At(1, 3), 0x11111111u);
  // Within one bitmap, overlapping: the source is read before it is overwritten.
  ASSERT_TRUE(BitBlt(A.DC, 1, 0, 7, 8, A.DC, 0, 0, SRCCOPY));
  EXPECT_EQ(A.At(1, 0), 0xFF000000u);
  // The image moves right by one, so (7, 2) holds what was at (6, 2). Copying in place from left
  // to right would smear column 0 over the row.
  EXPECT_EQ(A.At(7, 2), 0xFF000206u);
  // Raster operations without a source.
  ASSERT_TRUE(PatBlt(B.DC, 0, 0, 1, 1, BLACKNESS));
  EXPECT_EQ(B.At(0, 0), 0u);
}

TEST(GdiTest, StretchBltSamplesNearestNeighbours) {
  TSection A(2, 2), B(4, 4);
  A.At(0, 0) = 1, A.At(1, 0) = 2, A.At(0, 1) = 3, A.At(1, 1) = 4;
  ASSERT_TRUE(StretchBlt(B.DC, 0, 0, 4, 4, A.DC, 0, 0, 2, 2, SRCCOPY));
  // Doubling both sides turns each source pixel into a block of 2 by 2.
  uint32_t Expected[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 4; ++X) EXPECT_EQ(B.At(X, Y), Expected[Y][X]) << X << "," << Y;
  // A negative width mirrors.
  ASSERT_TRUE(StretchBlt(B.DC, 2, 0, -2, 1, A.DC, 0, 0, 2, 1, SRCCOPY)); // covers x 0 and 1
  // Drawing runs left from x = 2, so the first source pixel lands at x = 1 and the second at x =
  // 0.
  EXPECT_EQ(B.At(0, 0), 2u);
  EXPECT_EQ(B.At(1, 0), 1u);
}

TEST(GdiTest, DIBitsFromCallerMemoryBothRowOrders) {
  TSection B(3, 2);
  // A 24-bit bottom-up image: rows are padded to 4 bytes; the first row in memory is the bottom.
  uint8_t Bits[2][12] = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}, {10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0}};
  BITMAPINFO I{};
  I.bmiHeader.biWidth = 3;
  I.bmiHeader.biHeight = 2;
  I.bmiHeader.biBitCount = 24;
  EXPECT_EQ(SetDIBitsToDevice(B.DC, 0, 0, 3, 2, 0, 0, 0, 2, Bits, &I, DIB_RGB_COLORS), 2);
  // Bytes are stored blue, green, red, so 10, 11, 12 become 0x0C0B0A.
  EXPECT_EQ(B.At(0, 0), 0x000C0B0Au); // the top row is the last in memory
  EXPECT_EQ(B.At(2, 1), 0x00090807u);
  // A part: the lower-left corner of the source is (SX, SY) counted from the bottom.
  TSection C(1, 1);
  SetDIBitsToDevice(C.DC, 0, 0, 1, 1, 1, 1, 0, 2, Bits, &I, DIB_RGB_COLORS);
  // SY = 1 is the upper row and SX = 1 its second pixel: bytes 13, 14, 15.
  EXPECT_EQ(C.At(0, 0), 0x000F0E0Du);
  // Stretching a top-down image twice as wide.
  TSection D(6, 2);
  I.bmiHeader.biHeight = -2;
  EXPECT_EQ(StretchDIBits(D.DC, 0, 0, 6, 2, 0, 0, 3, 2, Bits, &I, DIB_RGB_COLORS, SRCCOPY), 2);
  // The negative height makes the first row in memory the top one. Each source pixel fills two
  // columns, so x = 5 in the lower row shows the last pixel, bytes 16, 17, 18.
  EXPECT_EQ(D.At(0, 0), 0x00030201u);
  EXPECT_EQ(D.At(1, 0), 0x00030201u);
  EXPECT_EQ(D.At(5, 1), 0x00121110u);
}

TEST(GdiTest, AlphaBlendConstantAndPerPixel) {
  TSection Src(2, 1), Dst(2, 1);
  Src.At(0, 0) = 0x00FF0000;
  Dst.At(0, 0) = 0x000000FF;
  BLENDFUNCTION Half{AC_SRC_OVER, 0, 128, 0};
  ASSERT_TRUE(AlphaBlend(Dst.DC, 0, 0, 1, 1, Src.DC, 0, 0, 1, 1, Half));
  // 255·128/255 = 128 red; 255·127/255 = 127 blue, each rounded.
  EXPECT_EQ(Dst.At(0, 0), 0x0080007Fu);
  Src.At(1, 0) = 0x80800000; // premultiplied: half-transparent red
  Dst.At(1, 0) = 0xFF0000FF;
  BLENDFUNCTION PerPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(AlphaBlend(Dst.DC, 1, 0, 1, 1, Src.DC, 1, 0, 1, 1, PerPixel));
  // A premultiplied source is added as it is: red stays 0x80, blue keeps 255 * 127 / 255 = 0x7F,
  // and alpha is 0x80 + 0x7F = 0xFF.
  EXPECT_EQ(Dst.At(1, 0), 0xFF80007Fu);
  // A fully transparent source leaves the destination as it was.
  Src.At(0, 0) = 0;
  Dst.At(0, 0) = 0x12345678;
  ASSERT_TRUE(AlphaBlend(Dst.DC, 0, 0, 1, 1, Src.DC, 0, 0, 1, 1, PerPixel));
  EXPECT_EQ(Dst.At(0, 0), 0x12345678u);
}

TEST(GdiTest, PaletteImagesMapThroughTheirColourTable) {
  // BITMAPINFO has room for one colour only, so this struct places the two-entry table directly
  // behind the header, where the call looks for it.
  struct {
    BITMAPINFOHEADER H;
    RGBQUAD C[2];
  } I{};
  I.H.biSize = sizeof I.H;
  I.H.biWidth = 8;
  I.H.biHeight = -1;
  I.H.biBitCount = 1;
  // RGBQUAD lists blue first, so this entry reads back as 0x102030. Entry 0 stays black.
  I.C[1] = {0x30, 0x20, 0x10, 0};
  void* P;
  HBITMAP B = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&I), DIB_RGB_COLORS, &P, nullptr, 0);
  static_cast<uint8_t*>(P)[0] = 0x80; // the first pixel is the high bit
  HDC DC = CreateCompatibleDC(nullptr);
  HGDIOBJ Old = SelectObject(DC, B);
  TSection T(2, 1);
  BitBlt(T.DC, 0, 0, 2, 1, DC, 0, 0, SRCCOPY);
  EXPECT_EQ(T.At(0, 0), 0x00102030u);
  EXPECT_EQ(T.At(1, 0), 0u);
  RGBQUAD Table[2];
  EXPECT_EQ(GetDIBColorTable(DC, 0, 2, Table), 2u);
  EXPECT_EQ(Table[1].rgbBlue, 0x30);
  SelectObject(DC, Old);
  DeleteDC(DC);
  DeleteObject(B);
}

TEST(GdiTest, FramesLinesAndRectangles) {
  TSection S(6, 6);
  RECT R{1, 1, 5, 5};
  // The frame is one pixel wide and lies inside the rectangle, so its last row and column are 4.
  // The stock brush is shared and is not deleted.
  FrameRect(S.DC, &R, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(S.At(1, 1), 0x00FFFFFFu);
  EXPECT_EQ(S.At(4, 4), 0x00FFFFFFu);
  EXPECT_EQ(S.At(2, 2), 0u);
  HPEN Pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
  HGDIOBJ OldPen = SelectObject(S.DC, Pen);
  MoveToEx(S.DC, 0, 0, nullptr);
  LineTo(S.DC, 3, 0);
  EXPECT_EQ(S.At(2, 0), 0x0000FF00u);
  EXPECT_EQ(S.At(3, 0), 0u); // the end point is left out
  // The pen has to leave the context before it is deleted.
  SelectObject(S.DC, OldPen);
  DeleteObject(Pen);
}
