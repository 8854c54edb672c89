/*
 * Checks fonts, colours, bitmaps, PNG images and the clipboard, chiefly by sending values out and
 * back and comparing the result. Pattern supplies pixels that differ by position, so swapped rows,
 * columns or channels show up. Streams are rewound between writing and reading, because both work
 * from the current position. Input that doesn't fit must raise the exception class meant for it,
 * and a failed bitmap load must leave the old image in place.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Graphics.h"

namespace {

struct TCounter {
  int Changes = 0;
  void Changed(TObject*) { ++Changes; }
};

// A height is the negated size times the resolution over 72: 9 * 96 / 72 = 12 at first, then 10 *
// 144 / 72 = 20.
TEST(Font, SizeAndHeightFollowEachOtherAtTheResolution) {
  TFont F;
  F.SetSize(9);
  EXPECT_EQ(F.Height(), -12);
  EXPECT_EQ(F.Size(), 9);
  F.PixelsPerInch = 144;
  F.SetSize(10);
  EXPECT_EQ(F.Height(), -20);
}

TEST(Font, AssignCopiesAndRaisesOneChange) {
  TFont A, B;
  TCounter C;
  B.OnChange = TNotifyEvent(&C, &TCounter::Changed);
  A.SetName("Segoe UI");
  A.SetHeight(-12);
  A.SetStyle({fsBold, fsItalic});
  A.SetColor(clRed);
  B.Assign(&A);
  EXPECT_TRUE(B.Equals(A));
  EXPECT_EQ(C.Changes, 1);
  // The fonts are already equal, so nothing changes and no event follows. The first Assign raised
  // one event for four differing properties.
  B.Assign(&A);
  EXPECT_EQ(C.Changes, 1);
  TBrush Brush;
  EXPECT_THROW(B.Assign(&Brush), EConvertError);
}

TEST(Colors, NamesAndPlainValues) {
  // The red byte is the lowest one in these colour values, unlike in the pixels used further down.
  EXPECT_EQ(ColorToRGB(clRed), 0x0000FF);
  EXPECT_EQ(ColorToRGB(0x6E685D), 0x6E685D);
  EXPECT_EQ(ColorToRGB(clNone), clBlack);
  // Names are found whatever their case, while ToIdent gives back the usual spelling.
  EXPECT_EQ(*ColorIdents().ToInt("clnone"), clNone);
  EXPECT_EQ(*ColorIdents().ToIdent(clMenu), "clMenu");
}

// Pixels are stored row by row as alpha, red, green, blue from the top byte down. Keep W at 7 or
// less and H at 6 or less: X = 7 gives 280, which spills into the alpha byte.
TPngPixels Pattern(int W, int H) {
  TPngPixels P;
  P.Width = W;
  P.Height = H;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) P.Pixels.push_back(uint32_t(0x80000000u | (X * 40) << 16 | (Y * 50) << 8 | (X + Y)));
  return P;
}

TEST(Png, RoundTripWithAndWithoutAlpha) {
  TPngPixels Src = Pattern(5, 3);
  for (bool Alpha : {true, false}) {
    SCOPED_TRACE(Alpha);
    TMemoryStream S;
    TPngWriteOptions O;
    O.Alpha = Alpha;
    O.PixelsPerMetre = 3780;
    O.CompressionLevel = 0;
    WritePng(&S, Src, O);
    S.SetPosition(0);
    TPngPixels Back = ReadPng(&S);
    ASSERT_EQ(Back.Width, 5);
    ASSERT_EQ(Back.Height, 3);
    EXPECT_EQ(Back.PixelsPerMetre, 3780);
    for (size_t I = 0; I < Src.Pixels.size(); ++I) {
      // Without alpha the pixels come back opaque: 0x80280001 at (1, 0) becomes 0xFF280001.
      uint32_t Want = Alpha ? Src.Pixels[I] : (Src.Pixels[I] | 0xFF000000u);
      ASSERT_EQ(Back.Pixels[I], Want) << I;
    }
  }
}

TEST(Png, DamagedDataRaisesInvalidGraphic) {
  TStringStream NotPng("GIF89a........");
  EXPECT_THROW(ReadPng(&NotPng), EInvalidGraphic);
  TMemoryStream S;
  WritePng(&S, Pattern(4, 4), {});
  TMemoryStream Cut;
  // Half the data keeps a valid signature, so this failure comes from the missing rest and not
  // from the file type check above.
  Cut.WriteBuffer(S.Memory(), S.Size() / 2);
  Cut.SetPosition(0);
  EXPECT_THROW(ReadPng(&Cut), EInvalidGraphic);
  EXPECT_THROW(WritePng(&S, TPngPixels(), {}), EInvalidGraphicOperation);
}

// The extension is matched with or without its dot and in either case; an unknown one gives a null
// class.
TEST(Picture, GraphicClassesByExtension) {
  EXPECT_EQ(TPicture::FileFormatClass(".PNG"), TPngImage::StaticClass());
  EXPECT_EQ(TPicture::FileFormatClass("bmp"), TBitmap::StaticClass());
  EXPECT_EQ(TPicture::FileFormatClass("xyz"), nullptr);
  TPicture P;
  EXPECT_THROW(P.LoadFromFile("/tmp/picture.xyz"), EInvalidGraphic);
  TPngImage Png;
  Png.Image() = Pattern(2, 2);
  P.Assign(&Png);
  ASSERT_NE(P.Graphic(), nullptr);
  EXPECT_EQ(P.Graphic()->ClassName(), "TPngImage");
  EXPECT_EQ(P.Graphic()->Width(), 2);
}

TEST(Bitmap, BmpStreamRoundTripKeepsPixelsAndFormat) {
  TBitmap B(3, 2, pf24bit);
  for (int Y = 0; Y < 2; ++Y) {
    auto* Row = static_cast<uint8_t*>(B.ScanLine(Y));
    for (int I = 0; I < 9; ++I) Row[I] = uint8_t(Y * 9 + I + 1);
  }
  TMemoryStream S;
  B.SaveToStream(&S);
  // File header, info header and two rows. A row holds 3 * 3 = 9 bytes and is padded to a multiple
  // of four, 12, so the total is 78. The comparison below leaves the padding out.
  EXPECT_EQ(S.Size(), 14 + 40 + 2 * 12);
  S.SetPosition(0);
  TBitmap C;
  C.LoadFromStream(&S);
  ASSERT_EQ(C.Width(), 3);
  ASSERT_EQ(C.Height(), 2);
  EXPECT_EQ(C.PixelFormat(), pf24bit);
  for (int Y = 0; Y < 2; ++Y) EXPECT_EQ(std::memcmp(B.ScanLine(Y), C.ScanLine(Y), 9), 0);
}

TEST(Bitmap, PaletteBitmapsKeepTheirColourTable) {
  TBitmap B(4, 4, pf8bit);
  std::vector<uint32_t> Table(256);
  // Every index gets a colour of its own, so a shifted or shortened table would show at entry 77.
  for (int I = 0; I < 256; ++I) Table[size_t(I)] = uint32_t(I) << 16;
  B.SetColorTable(Table);
  static_cast<uint8_t*>(B.ScanLine(1))[2] = 77;
  TMemoryStream S;
  B.SaveToStream(&S);
  S.SetPosition(0);
  TBitmap C;
  C.LoadFromStream(&S);
  EXPECT_EQ(C.BitCount(), 8);
  EXPECT_EQ(C.ColorTable()[77], 77u << 16);
  EXPECT_EQ(static_cast<uint8_t*>(C.ScanLine(1))[2], 77);
}

TEST(Bitmap, InvalidStreamsRaiseAndKeepTheImage) {
  TBitmap B(2, 2, pf32bit);
  TStringStream NotBmp("XX0123456789abcdef");
  EXPECT_THROW(B.LoadFromStream(&NotBmp), EInvalidGraphic);
  EXPECT_EQ(B.Width(), 2);
  // The signature is right here but the header is missing, which must fail the same way.
  TStringStream Short("BM");
  EXPECT_THROW(B.LoadFromStream(&Short), EInvalidGraphic);
}

TEST(Bitmap, ClipboardFormatRoundTrip) {
  TBitmap B(2, 3, pf32bit);
  static_cast<uint32_t*>(B.ScanLine(2))[1] = 0xFF112233;
  uint32_t Format = 0;
  HANDLE Data = nullptr;
  HPALETTE Pal = nullptr;
  B.SaveToClipboardFormat(Format, Data, Pal);
  EXPECT_EQ(Format, CF_DIB);
  ASSERT_NE(Data, nullptr);
  TBitmap C;
  C.LoadFromClipboardFormat(Format, Data, Pal);
  // Loading does not take over the memory handle, so the caller frees it.
  GlobalFree(Data);
  ASSERT_EQ(C.Height(), 3);
  EXPECT_EQ(static_cast<uint32_t*>(C.ScanLine(2))[1], 0xFF112233u);
  EXPECT_THROW(C.LoadFromClipboardFormat(CF_TEXT, nullptr, nullptr), EInvalidGraphic);
}

TEST(Clipboard, BitmapsAndTextGoOnItAndComeBack) {
  TBitmap B(4, 2, pf32bit);
  static_cast<uint32_t*>(B.ScanLine(1))[3] = 0xFFABCDEF;
  Clipboard()->Assign(&B);
  EXPECT_TRUE(Clipboard()->HasFormat(CF_DIB));
  TBitmap C;
  C.Assign(Clipboard());
  ASSERT_EQ(C.Width(), 4);
  EXPECT_EQ(static_cast<uint32_t*>(C.ScanLine(1))[3], 0xFFABCDEFu);
  // Setting text replaces the earlier contents, so the bitmap format is gone and D finds nothing
  // it can convert.
  Clipboard()->SetAsText("Trivane");
  EXPECT_EQ(Clipboard()->AsText(), "Trivane");
  EXPECT_FALSE(Clipboard()->HasFormat(CF_DIB));
  TBitmap D;
  EXPECT_THROW(D.Assign(Clipboard()), EConvertError);
}

TEST(PngImage, AssignsToAndFromBitmaps) {
  TPngImage P;
  P.Image() = Pattern(3, 3);
  TBitmap B;
  B.Assign(&P);
  EXPECT_EQ(B.PixelFormat(), pf32bit);
  // Index 7 is row 2, column 1 in an image 3 wide: 2 * 3 + 1.
  EXPECT_EQ(static_cast<uint32_t*>(B.ScanLine(2))[1], P.Image().Pixels[7]);
  TPngImage Q;
  Q.Assign(&B);
  EXPECT_EQ(Q.Image().Pixels, P.Image().Pixels);
}

} // namespace
