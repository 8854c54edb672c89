// Bitmap files and streams: round trips, the readers' formats, and malformed input.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include <memory>

#include "graphics/DIB.h"

namespace {

using TBytes = std::vector<uint8_t>;

// Files are put together byte by byte in memory, so that a test can set each header field, even to
// nonsense, and check what the readers make of it. BmpFile joins headers, colour table and pixels
// with the two Put helpers, and Load feeds the bytes to a bitmap through a stream rewound to its
// start. Other tests go the opposite way, saving a bitmap and reading it back; saving leaves the
// stream at its end, so they set the position to 0 before loading. Malformed input has to raise
// EInvalidGraphic and leave the target bitmap as it was.
void Put16(TBytes& B, uint32_t V) { B.push_back(uint8_t(V)); B.push_back(uint8_t(V >> 8)); }
// The low half goes first, so the bytes are little-endian on any host: 0x12345678 is stored as 78
// 56 34 12.
void Put32(TBytes& B, uint32_t V) { Put16(B, V & 0xFFFF); Put16(B, V >> 16); }

// A BMP file: file header, 40-byte header, colour table, pixel bytes.
TBytes BmpFile(int32_t W, int32_t H, int Bits, uint32_t Compression, const TBytes& Table, const TBytes& Pixels,
               uint32_t ClrUsed = 0, uint32_t SizeImage = 0) {
  TBytes B = {'B', 'M'};
  Put32(B, uint32_t(14 + 40 + Table.size() + Pixels.size()));
  Put32(B, 0);
  // The pixel offset counts whatever is passed as Table, which may also be the three bit-field
  // masks. With an empty table it is 54.
  Put32(B, uint32_t(14 + 40 + Table.size()));
  Put32(B, 40);
  Put32(B, uint32_t(W));
  // The cast keeps the two's complement bits, so a height of -1 is stored as FF FF FF FF, which
  // marks a top-down file.
  Put32(B, uint32_t(H));
  Put16(B, 1);
  Put16(B, uint32_t(Bits));
  Put32(B, Compression);
  // A non-zero SizeImage replaces the real length, which lets a case claim more pixel data than
  // the file holds.
  Put32(B, SizeImage ? SizeImage : uint32_t(Pixels.size()));
  Put32(B, 0);
  Put32(B, 0);
  // A count of 0 stands for the full table of the bit count, 256 entries at 8 bits.
  Put32(B, ClrUsed);
  Put32(B, 0);
  B.insert(B.end(), Table.begin(), Table.end());
  B.insert(B.end(), Pixels.begin(), Pixels.end());
  return B;
}

class TBytesStream : public TMemoryStream {
public:
  explicit TBytesStream(const TBytes& B) {
    // An empty vector may have a null data pointer, so nothing is written and the stream stays
    // empty.
    if (!B.empty()) WriteBuffer(B.data(), int64_t(B.size()));
    SetPosition(0);
  }
};

void Load(TDIB& D, const TBytes& B) {
  TBytesStream S(B);
  D.LoadFromStream(&S);
}

// Column and row each go into a colour byte of their own, so a swapped or shifted pixel shows up.
// X * 40 fits its byte up to column 6 and Y * 50 up to row 5; a larger pattern would spill into
// the next byte.
std::unique_ptr<TDIB> Pattern(int W, int H, int Bits) {
  auto D = std::make_unique<TDIB>(W, H, Bits, true);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      D->FillRectAlpha(TRect(X, Y, X + 1, Y + 1), 0x80000000u | uint32_t(X * 40) << 16 | uint32_t(Y * 50) << 8 | uint32_t(X + Y), 256);
  return D;
}

}  // namespace

TEST(DIBFiles, RoundTripEveryBitCount) {
  for (int Bits : {1, 4, 8, 16, 24, 32}) {
    // Below 24 bits the pattern is drawn at 32 bits and then converted. The loaded pixels are
    // compared with the converted bitmap, so colours lost in the conversion do not matter. A width
    // of 5 leaves padding in the rows of each format below 32 bits, for example 15 bytes padded to
    // 16 at 24 bits.
    auto D = Pattern(5, 3, Bits >= 24 ? Bits : 32);
    if (Bits < 24) D->ConvertBitCount(Bits);
    TMemoryStream S;
    D->SaveToStream(&S);
    S.SetPosition(0);
    TDIB L;
    L.LoadFromStream(&S);
    ASSERT_EQ(L.BitCount(), Bits);
    ASSERT_EQ(L.Width(), 5);
    for (int Y = 0; Y < 3; ++Y)
      for (int X = 0; X < 5; ++X) EXPECT_EQ(L.GetPixel(X, Y), D->GetPixel(X, Y)) << Bits;
  }
}

TEST(DIBFiles, FileHeaderFields) {
  TDIB D(3, 2, 24, true);
  TMemoryStream S;
  D.SaveToStream(&S);
  const uint8_t* P = static_cast<const uint8_t*>(S.Memory());
  uint32_t Size, Offset;
  int32_t Height;
  // These fields do not lie on four-byte boundaries, so they are copied out instead of being read
  // through a cast pointer. The height is at 22: the 14-byte file header, then the header size and
  // the width.
  std::memcpy(&Size, P + 2, 4);
  std::memcpy(&Offset, P + 10, 4);
  std::memcpy(&Height, P + 22, 4);
  EXPECT_EQ(P[0], 'B');
  // A row of three 24-bit pixels takes 9 bytes, padded to 12.
  EXPECT_EQ(Size, 14u + 40u + 2u * 12u);
  EXPECT_EQ(Offset, 54u);
  EXPECT_EQ(Height, -2);  // written top-down
  EXPECT_EQ(S.Size(), int64_t(Size));
}

TEST(DIBFiles, ReadsBottomUpPaletteAndBitFields) {
  // 2 x 2, 8 bits, bottom-up: the first stored row is the bottom one.
  TBytes Table = {0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0};
  TDIB D;
  // Table entries are stored blue, green, red, so index 1 is blue and index 2 is green. The first
  // stored row, 1 2, becomes Y = 1. The colour count of 3 is needed because the table is shorter
  // than the 256 entries that 0 would mean.
  Load(D, BmpFile(2, 2, 8, 0, Table, {1, 2, 0, 0, 2, 1, 0, 0}, 3));
  ASSERT_EQ(D.BitCount(), 8);
  EXPECT_EQ(D.GetPixel(0, 0), 0xFF00FF00u);
  EXPECT_EQ(D.GetPixel(1, 0), 0xFF0000FFu);
  EXPECT_EQ(D.GetPixel(0, 1), 0xFF0000FFu);
  // 16 bits with 5-6-5 masks.
  TBytes Masks;
  Put32(Masks, 0xF800);
  Put32(Masks, 0x07E0);
  Put32(Masks, 0x001F);
  TDIB F;
  // The stored word is 0xF800, all five red bits under these masks, so red is 0xFF. Read as 5-5-5
  // it would give only 30 of 31.
  Load(F, BmpFile(1, -1, 16, 3, Masks, {0x00, 0xF8, 0, 0}));
  EXPECT_EQ(F.GetPixel(0, 0), 0xFFFF0000u);
  // 1 bit.
  TDIB M;
  // The leftmost pixel is the top bit of its byte, so the two 0x80 bytes set pixels 0 and 8. Nine
  // pixels need two bytes, padded to four.
  Load(M, BmpFile(9, 1, 1, 0, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0}, {0x80, 0x80, 0, 0}));
  EXPECT_EQ(M.GetPixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(M.GetPixel(1, 0), 0xFF000000u);
  EXPECT_EQ(M.GetPixel(8, 0), 0xFFFFFFFFu);
}

TEST(DIBFiles, RunLengthStaysCompressedAndExpands) {
  TBytes Table(256 * 4, 0);
  Table[4 * 7 + 2] = 0xFF;  // index 7 is red
  // Row 0 (bottom): 3 x index 7, end of line; row 1: absolute 7, 0, 7, end of bitmap.
  TBytes Data = {3, 7, 0, 0, 0, 3, 7, 0, 7, 0, 0, 1};
  TDIB D;
  // In the data, 3 7 is a run, 0 0 ends the row, and 0 3 announces three literal bytes, followed
  // by a zero that pads them to an even length; 0 1 ends the bitmap.
  Load(D, BmpFile(3, 2, 8, 1, Table, Data, 0));
  EXPECT_TRUE(D.SharedImage()->FCompressed);
  TMemoryStream S;
  D.SaveToStream(&S);  // written compressed, as read
  // The 12 bytes of run data are written again; expanded, the two rows would take 4 bytes each, 8
  // in all.
  EXPECT_EQ(S.Size(), int64_t(14 + 40 + 1024 + Data.size()));
  TDIB Out(3, 2, 32, true);
  D.CopyTo(&Out, 0, 0, TRect(0, 0, 3, 2));
  // Stored row 0 is the bottom one, so the run of three appears at Y = 1 and the literal 7 0 7 at
  // Y = 0.
  EXPECT_EQ(Out.GetPixel(0, 1), 0xFFFF0000u);
  EXPECT_EQ(Out.GetPixel(2, 1), 0xFFFF0000u);
  EXPECT_EQ(Out.GetPixel(1, 0), 0xFF000000u);
  EXPECT_EQ(Out.GetPixel(2, 0), 0xFFFF0000u);
}

TEST(DIBFiles, EmptyStreamLeavesTheBitmap) {
  TDIB D(2, 2, 32, true);
  // A stream with no bytes at all is not an error, unlike one that ends inside the file header.
  Load(D, {});
  EXPECT_EQ(D.Width(), 2);
  TDIB E;
  E.SaveToStream(nullptr);  // an empty bitmap writes nothing
}

TEST(DIBFiles, MalformedInputRaisesAndKeepsTheImage) {
  const TBytes Pal2(8, 0), Px8 = {0, 0, 0, 0};
  auto WithHeaderSize = [](uint32_t Size) {
    TBytes B = BmpFile(1, 1, 24, 0, {}, {1, 2, 3, 0});
    // Overwrites the header size at offset 14 and leaves the rest of a well-formed 1 x 1 file, so
    // that only this field can cause the error.
    std::memcpy(B.data() + 14, &Size, 4);
    return B;
  };
  auto Cut = [](TBytes B, size_t N) {
    B.resize(N);
    return B;
  };
  struct Case { const char* Name; TBytes File; };
  // Some of the numbers: two 24-bit pixels pad to 8 bytes a row, so two rows need 16 and the short
  // case has 15. An 8-bit table with a colour count of 0 needs 1024 bytes, not 100. 0x7FFFFFFF
  // squared times 4 is beyond a signed 64-bit integer, and 30000 x 30000 x 4 asks for 3.6 billion
  // bytes from a file with 4.
  const Case Cases[] = {
      {"short file header", {'B', 'M', 0, 0, 0}},
      {"other magic", {'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0}},
      {"file header only", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"header size 20", WithHeaderSize(20)},
      {"header size 108", WithHeaderSize(108)},
      {"header size huge", WithHeaderSize(0xFFFFFFF0u)},
      {"truncated header", Cut(BmpFile(1, 1, 24, 0, {}, {0, 0, 0, 0}), 30)},
      {"truncated masks", Cut(BmpFile(1, 1, 32, 3, TBytes(12, 0xFF), {0, 0, 0, 0}), 60)},
      {"width 0", BmpFile(0, 1, 24, 0, {}, {0, 0, 0, 0})},
      {"negative width", BmpFile(-4, 1, 24, 0, {}, {0, 0, 0, 0})},
      {"height 0", BmpFile(1, 0, 24, 0, {}, {0, 0, 0, 0})},
      {"bit count 7", BmpFile(1, 1, 7, 0, {}, {0, 0, 0, 0})},
      {"bit count 0", BmpFile(1, 1, 0, 0, {}, {0, 0, 0, 0})},
      {"compression 4", BmpFile(1, 1, 24, 4, {}, {0, 0, 0, 0})},
      {"run-length 8 on 24 bits", BmpFile(1, 1, 24, 1, {}, {0, 0, 0, 0})},
      {"run-length 4 on 8 bits", BmpFile(1, 1, 8, 2, TBytes(1024, 0), {0, 1})},
      {"top-down run-length", BmpFile(1, -1, 8, 1, TBytes(1024, 0), {0, 1})},
      {"bit fields on 24 bits", BmpFile(1, 1, 24, 3, TBytes(12, 0xFF), {0, 0, 0, 0})},
      {"257 colours", BmpFile(1, 1, 8, 0, TBytes(257 * 4, 0), Px8, 257)},
      {"colour count huge", BmpFile(1, 1, 8, 0, Pal2, Px8, 0x40000000)},
      {"truncated colour table", BmpFile(1, 1, 8, 0, TBytes(100, 0), {}, 0)},
      {"size that overflows", BmpFile(0x7FFFFFFF, 0x7FFFFFFF, 32, 0, {}, Px8)},
      {"large size, tiny data", BmpFile(30000, 30000, 32, 0, {}, Px8)},
      {"pixels one byte short", BmpFile(2, 2, 24, 0, {}, TBytes(15, 0))},
      {"run-length size beyond the stream", BmpFile(4, 1, 8, 1, TBytes(1024, 0), {0, 1}, 0, 5000)},
      {"run off the row", BmpFile(2, 1, 8, 1, TBytes(1024, 0), {5, 1, 0, 1})},
      {"run above the image", BmpFile(2, 1, 8, 1, TBytes(1024, 0), {0, 0, 0, 0, 2, 1, 0, 1})},
      {"delta off the image", BmpFile(2, 2, 8, 1, TBytes(1024, 0), {0, 2, 9, 9, 0, 1})},
      {"absolute block cut short", BmpFile(8, 1, 8, 1, TBytes(1024, 0), {0, 8, 1, 2})},
      {"absolute block off the row", BmpFile(2, 1, 8, 1, TBytes(1024, 0), {0, 4, 1, 2, 3, 4, 0, 1})},
      {"run-length 4 off the row", BmpFile(3, 1, 4, 2, TBytes(64, 0), {4, 0x11, 0, 1})},
  };
  for (const Case& C : Cases) {
    // None of the files is 2 x 3, so a reader that changed the bitmap before finding the error
    // would show in the size or in the marked pixel.
    TDIB D(2, 3, 32, true);
    D.FillRectAlpha(TRect(0, 0, 2, 3), 0xFF123456, 256);
    try {
      Load(D, C.File);
      // This records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << C.Name << ": no error";
    } catch (const EInvalidGraphic& E) {
      EXPECT_STREQ(E.what(), "DIB is invalid") << C.Name;
    }
    EXPECT_EQ(D.Width(), 2) << C.Name;
    EXPECT_EQ(D.Height(), 3) << C.Name;
    EXPECT_EQ(D.GetPixel(1, 2), 0xFF123456u) << C.Name;
  }
}

TEST(DIBFiles, StoredPropertyRoundTrip) {
  auto DOwner = Pattern(4, 4, 32);
  TDIB& D = *DOwner;
  TMemoryStream S;
  D.WriteData(&S);
  // The stored form is the 40-byte header and the pixels, without the 14-byte file header, so it
  // is read back with ReadData.
  EXPECT_EQ(S.Size(), 40 + 4 * 4 * 4);
  S.SetPosition(0);
  TDIB L;
  L.ReadData(&S);
  EXPECT_EQ(L.GetPixel(3, 2), D.GetPixel(3, 2));
}

TEST(DIBFiles, PngAndBmpFiles) {
  const std::filesystem::path Dir = std::filesystem::temp_directory_path() / "trivane-dib-files";
  std::filesystem::create_directories(Dir);
  auto DOwner = Pattern(6, 4, 32);
  TDIB& D = *DOwner;
  D.SetPixelsPerInch(144);
  const String Png = (Dir / "a.png").string(), Bmp = (Dir / "a.bmp").string();
  // The two saves differ only in the file name, so its extension picks the format. The pattern's
  // alpha of 0x80 survives in the BMP but not in the PNG.
  D.SaveToFile(Png);
  D.SaveToFile(Bmp);
  TDIB P, B;
  P.LoadFromFile(Png);
  B.LoadFromFile(Bmp);
  ASSERT_EQ(P.BitCount(), 32);
  ASSERT_EQ(P.Width(), 6);
  // The PNG holds 8-bit RGB: the colours come back opaque.
  EXPECT_EQ(P.GetPixel(5, 3), D.GetPixel(5, 3) | 0xFF000000u);
  EXPECT_EQ(B.GetPixel(5, 3), D.GetPixel(5, 3));
  std::filesystem::remove_all(Dir);
}

TEST(DIBFiles, TgaTrueColour) {
  TBytes Tga(18, 0);
  // Type 2 is uncompressed true colour. Bytes 12 and 14 are the low bytes of width and height, and
  // byte 16 is the bit count.
  Tga[2] = 2;
  Tga[12] = 2;
  Tga[14] = 2;
  Tga[16] = 24;
  // Rows run bottom-up in the file.
  const TBytes Pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  TBytes File = Tga;
  File.insert(File.end(), Pixels.begin(), Pixels.end());
  TDIB D;
  TBytesStream S(File);
  D.LoadTGAFromStream(&S);
  ASSERT_EQ(D.BitCount(), 24);
  // Pixels are stored blue, green, red, and TGA rows have no padding: each takes 6 bytes here. The
  // first three bytes are the bottom left pixel, the last three the top right.
  EXPECT_EQ(D.GetPixel(0, 1), 0xFF030201u);
  EXPECT_EQ(D.GetPixel(1, 0), 0xFF0C0B0Au);
  TBytes Short = Tga;
  // The header promises 12 pixel bytes and only one follows. A bitmap changed before the error
  // would have 24 bits instead of 32.
  Short.push_back(1);
  TDIB Kept(1, 1, 32, true);
  TBytesStream S2(Short);
  EXPECT_THROW(Kept.LoadTGAFromStream(&S2), EInvalidGraphic);
  EXPECT_EQ(Kept.BitCount(), 32);
}
