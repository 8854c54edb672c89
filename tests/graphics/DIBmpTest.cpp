// Image strips, their draw modes and resolution changes, and the strip holder component.
#include <gtest/gtest.h>

#include <cstdio>

#include "graphics/DIBmp.h"
#include "graphics/DIBmpList.h"
#include "platform/vcl/FormResource.h"

// Checks bitmaps that hold several images side by side, and the list component that wraps one such
// strip. ILCount gives either the number of images or, when negative, the width of one image, and
// drawing, rescaling, assigning and storing must all respect it. Resolution changes scale the
// pixels relative to the current resolution, with 96 as the base. The file and clipboard formats
// are known to TPicture only between InitializeDIBs and FinalizeDIBs.
TEST(DIBmp, ImageCountAndWidth) {
  TDIBmp D(64, 8, 32);
  EXPECT_EQ(D.ILCount(), 1);
  D.SetILCount(-16);
  // A width of 16 in a 64 pixel strip gives 64 / 16 = 4 images.
  EXPECT_EQ(D.ImageCount(), 4);
  EXPECT_EQ(D.ImageWidth(), 16);
  D.SetILCount(3);
  // 64 div 3 = 21, so the last column belongs to no image and the third image ends at 63.
  EXPECT_EQ(D.ImageWidth(), 21);
  EXPECT_EQ(D.ImageRect(2), TRect(42, 0, 63, 8));
}

TEST(DIBmp, DrawModes) {
  TDIBmp S(1, 1, 32);
  S.FillRectAlpha(TRect(0, 0, 1, 1), 0x00000000, 256);
  TDIB D(1, 1, 32, true);
  D.FillRectAlpha(TRect(0, 0, 1, 1), 0xFF808080, 256);
  // The blend has to come first: the copy afterwards overwrites the destination with zeros, and an
  // unchanged pixel could no longer be seen.
  S.SetDrawMode(dmAlphaBlend);
  S.DrawOn(&D, 0, 0, TRect(0, 0, 1, 1));
  EXPECT_EQ(D.GetPixel(0, 0), 0xFF808080u);  // transparent source over: unchanged
  S.SetDrawMode(dmNormal);
  S.DrawOn(&D, 0, 0, TRect(0, 0, 1, 1));
  EXPECT_EQ(D.GetPixel(0, 0), 0u);           // a copy
}

TEST(DIBmp, SetPPIRescales) {
  TDIBmp D(10, 6, 32);
  D.FillRectAlpha(TRect(0, 0, 10, 6), 0xFF204060, 256);
  D.SetPPI(50);  // below 96 counts as 96: unchanged
  EXPECT_EQ(D.Width(), 10);
  D.SetPPI(192);
  EXPECT_EQ(D.Width(), 20);
  EXPECT_EQ(D.Height(), 12);
  EXPECT_EQ(D.PixelsPerInch(), 192);
  EXPECT_EQ(D.GetPixel(19, 11), 0xFF204060u);
  // Repeating the same resolution must not scale again, as the factor is taken from the current
  // 192 and not from 96.
  D.SetPPI(192);
  EXPECT_EQ(D.Width(), 20);
  D.SetPPI(96, rsNearest);
  EXPECT_EQ(D.Width(), 10);
}

TEST(DIBmp, StripsRescaleImageByImage) {
  TDIBmp D(8, 4, 32);
  D.SetILCount(-4);
  D.FillRectAlpha(TRect(0, 0, 4, 4), 0xFFFF0000, 256);
  D.FillRectAlpha(TRect(4, 0, 8, 4), 0xFF0000FF, 256);
  D.Rescale(1.5, 1.5, 0);
  EXPECT_EQ(D.Width(), 12);
  // The negative count is a width in pixels, so it scales with the bitmap: 4 * 1.5 = 6. The seam
  // moves from 4 to 6, which makes 5 and 6 the pixels on either side of it.
  EXPECT_EQ(D.ILCount(), -6);
  // No bleeding across the seam between the images.
  EXPECT_EQ(D.GetPixel(5, 3), 0xFFFF0000u);
  EXPECT_EQ(D.GetPixel(6, 3), 0xFF0000FFu);
}

TEST(DIBmp, AssignCopiesStripSettings) {
  TDIBmp A(12, 2, 32), B;
  A.SetILCount(3);
  A.SetDrawMode(dmAlphaBlend);
  B.Assign(&A);
  EXPECT_EQ(B.ILCount(), 3);
  EXPECT_EQ(B.DrawMode(), dmAlphaBlend);
  // Assign shares the pixel data between both bitmaps instead of duplicating it.
  EXPECT_EQ(B.SharedImage(), A.SharedImage());
}

TEST(DIBmpList, GlyphSetsTheDefaultSize) {
  TDIBmpList List(nullptr);
  TDIBmp Strip(60, 20, 32);
  Strip.SetILCount(3);
  List.SetGlyph(&Strip);
  EXPECT_EQ(List.DefaultWidth(), 20);
  EXPECT_EQ(List.DefaultHeight(), 20);
  // 144 / 96 = 1.5 widens the strip from 60 to 90, and the default width follows as 90 / 3 = 30.
  List.SetPPI(144);
  EXPECT_EQ(List.Glyph()->Width(), 90);
  EXPECT_EQ(List.DefaultWidth(), 30);
}

TEST(DIBmp, RegisteredForDibFilesAndTheClipboard) {
  // Has to run before the lookups and before the picture loads the file, since the registration
  // tells TPicture which class handles "dib".
  InitializeDIBs();
  EXPECT_EQ(TPicture::FileFormatClass("dib"), TDIBmp::StaticClass());
  EXPECT_EQ(TPicture::ClipboardFormatClass(CF_DIB), TDIBmp::StaticClass());
  const String Path = "/tmp/trivane-dibmp-registered.dib";
  TDIBmp D(3, 2, 32);
  D.FillRectAlpha(TRect(0, 0, 3, 2), 0xFF0A0B0C, 256);
  D.SaveToFile(Path);
  TPicture Picture;
  Picture.LoadFromFile(Path);
  // Stops the test on a wrong class, because the next line dereferences the same cast.
  ASSERT_NE(dynamic_cast<TDIBmp*>(Picture.Graphic()), nullptr);
  EXPECT_EQ(dynamic_cast<TDIBmp*>(Picture.Graphic())->GetPixel(2, 1), 0xFF0A0B0Cu);
  // A plain TDIB must read the file too, without going through the registered class.
  TDIB Direct;
  Direct.LoadFromFile(Path);
  EXPECT_EQ(Direct.Width(), 3);
  std::remove(Path.c_str());
  FinalizeDIBs();
  EXPECT_EQ(TPicture::FileFormatClass("dib"), nullptr);
}

TEST(DIBmpList, StoredInAFormResource) {
  TDIBmpList List(nullptr);
  List.SetName("Icons");
  TDIBmp Strip(6, 2, 32);
  // The alpha of 0x80 shows that the text form keeps all four channels.
  Strip.FillRectAlpha(TRect(0, 0, 6, 2), 0x80112233, 256);
  Strip.SetILCount(2);
  List.SetGlyph(&Strip);
  const String Text = WriteComponentToText(&List);
  EXPECT_NE(Text.find("Glyph.DIB"), String::npos) << Text;
  TDIBmpList Read(nullptr);
  ReadComponentFromText(Text, &Read);
  EXPECT_EQ(Read.Glyph()->ILCount(), 2);
  EXPECT_EQ(Read.Glyph()->Width(), 6);
  EXPECT_EQ(Read.Glyph()->GetPixel(5, 1), 0x80112233u);
  // The default width is derived again on reading: 6 / 2 = 3.
  EXPECT_EQ(Read.DefaultWidth(), 3);
}
