// Whole-bitmap edits: box blur, growing and cropping borders, trimming empty edges, and
// the conversion between bit counts.
#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/DIBPixels.h"
#include "platform/vcl/Clipbrd.h"

// Averages a mask of MaskSize over each position where it fits wholly inside the clipped
// rectangle, and stores the result at the pixel under Anchor. An anchor outside the mask is
// refused, since it could place output beyond the rectangle.
void TDIB::BoxBlur(const TRect& Rect, TSize MaskSize, TPoint Anchor) {
  TRect R = Rect;
  const int32_t MW = MaskSize.cx, MH = MaskSize.cy;
  if (MW < 1 || MH < 1 || Anchor.X < 0 || Anchor.Y < 0 || Anchor.X >= MW || Anchor.Y >= MH) return;
  // Refusing a rectangle smaller than the mask keeps OW and OH at 1 or more.
  if (!ClipPaint(R) || R.Width() < MW || R.Height() < MH) return;
  const int32_t W = R.Width(), H = R.Height(), C = FBytesPerPixel;
  // The source is read from a copy, so every output averages original pixels.
  std::vector<uint8_t> Src(size_t(W) * H * C);
  for (int32_t Y = 0; Y < H; ++Y) std::memcpy(&Src[size_t(Y) * W * C], PixelAddress(R.Left, R.Top + Y), size_t(W) * C);
  // The number of mask positions each way. A 10-pixel width with MW = 3 has 8; with Anchor.X = 1
  // columns 1 to 8 are written, and 0 and 9 keep their pixels.
  const int32_t OW = W - MW + 1, OH = H - MH + 1, Area = MW * MH;
  // Horizontal sums of MW pixels for every row, then MH of those per output.
  std::vector<int32_t> Rows(size_t(OW) * H * C);
  for (int32_t Y = 0; Y < H; ++Y) {
    const uint8_t* S = &Src[size_t(Y) * W * C];
    int32_t* D = &Rows[size_t(Y) * OW * C];
    for (int k = 0; k < C; ++k) {
      int32_t Sum = 0;
      for (int32_t X = 0; X < MW; ++X) Sum += S[X * C + k];
      D[k] = Sum;
      for (int32_t X = 1; X < OW; ++X) {
        // The window slides by adding the pixel that enters and dropping the one that leaves, so
        // the cost does not grow with MW. At X = 1 with MW = 3, pixel 3 enters and pixel 0 leaves.
        Sum += S[(X + MW - 1) * C + k] - S[(X - 1) * C + k];
        D[X * C + k] = Sum;
      }
    }
  }
  for (int32_t Y = 0; Y < OH; ++Y) {
    uint8_t* D = PixelAddress(R.Left + Anchor.X, R.Top + Anchor.Y + Y);
    // Rows keeps the channels interleaved as in the bitmap, so one loop over bytes serves them
    // all.
    for (int32_t I = 0; I < OW * C; ++I) {
      int32_t Sum = 0;
      for (int32_t J = 0; J < MH; ++J) Sum += Rows[size_t(Y + J) * OW * C + I];
      // Half the area is added to round to nearest: a sum of 23 over 9 pixels gives 27 / 9 = 3.
      D[I] = uint8_t((Sum + Area / 2) / Area);
    }
  }
}

// Builds a new image and swaps it in. Negative margins crop: width 100 with Left = -10 and Right =
// 5 gives 95 columns, the first read from source column 10. Mode 1 repeats the nearest edge pixel
// in the new area; other modes fill it with Color.
void TDIB::GrowBorders(const TRect& Margins, int32_t Mode, uint32_t Color) {
  if (Empty() || FBitCount < 8) return;
  const int32_t NW = FWidth + Margins.Left + Margins.Right, NH = FHeight + Margins.Top + Margins.Bottom;
  if (NW < 1 || NH < 1) { Clear(); return; }
  if (FImage->FCompressed) MakeUnique(true);
  TDIB Grown(NW, NH, FBitCount, MemoryOnly());
  if (FBitCount <= 8) Grown.SetColorTable(ColorTable(), 256);
  const int32_t Bpp = FBytesPerPixel;
  for (int32_t Y = 0; Y < NH; ++Y) {
    const int32_t SY = Y - Margins.Top;
    uint8_t* D = Grown.FMemoryStart + Y * Grown.FStride;
    const bool InsideRow = SY >= 0 && SY < FHeight;
    // Clamping keeps the row pointer inside the image for border rows too, and gives mode 1 its
    // edge row.
    const uint8_t* S = FMemoryStart + std::clamp(SY, 0, FHeight - 1) * FStride;
    for (int32_t X = 0; X < NW; ++X) {
      const int32_t SX = X - Margins.Left;
      const bool Inside = InsideRow && SX >= 0 && SX < FWidth;
      if (Inside || Mode == 1) {
        std::memcpy(D + X * Bpp, S + std::clamp(SX, 0, FWidth - 1) * Bpp, size_t(Bpp));
      } else {
        for (int k = 0; k < Bpp; ++k) D[X * Bpp + k] = ColorByte(Color, k);
      }
    }
  }
  // SetImage takes over a reference, and Grown gives up its own when it goes out of scope, so the
  // image needs one more to survive.
  Grown.FImage->AddRef();
  // Saved before SetImage and put back after it, so the resolution outlives the change of image.
  const int32_t PPI = FPixelsPerInch;
  FOutsideMemory = false;
  SetImage(Grown.FImage);
  FPixelsPerInch = PPI;
  Changed(this);
}

// Finds the smallest box around all non-zero pixels and crops to it through GrowBorders. The whole
// 32-bit word is tested, so a pixel with colour but zero alpha counts as drawn. FTrimLeft and
// FTrimTop record how much was cut from the left and top.
void TDIB::TrimEmpty() {
  if (FBitCount != 32 || Empty()) return;
  auto Word = [&](int32_t X, int32_t Y) { return LoadPixel32(FMemoryStart + Y * FStride + X * 4); };
  // The box starts inside out, so the first pixel found sets all four sides, and R still at -1
  // means none was found.
  int32_t L = FWidth, T = FHeight, R = -1, B = -1;
  for (int32_t Y = 0; Y < FHeight; ++Y)
    for (int32_t X = 0; X < FWidth; ++X)
      if (Word(X, Y) != 0) {
        L = std::min(L, X); R = std::max(R, X);
        T = std::min(T, Y); B = std::max(B, Y);
      }
  FTrimLeft = FTrimTop = 0;
  if (R < 0) return;  // nothing drawn: the bitmap keeps its size
  FTrimLeft = L;
  FTrimTop = T;
  if (L == 0 && T == 0 && R == FWidth - 1 && B == FHeight - 1) return;
  // Crops with negative margins: at width 100 with L = 10 and R = 79 they are -10 and -20, leaving
  // the 70 columns 10 to 79.
  GrowBorders(TRect(-L, -T, -(FWidth - 1 - R), -(FHeight - 1 - B)), 0, 0);
}

// --- bit counts

// The colour table of a 4- or 8-bit result: index bits shared among red, green and blue.
static void SplitTable(int32_t Bits, uint32_t* Table, int& RB, int& GB, int& BB) {
  // Eight bits split 3-3-2 and four bits 1-2-1, red highest. ConvertBitCount packs its indexes
  // with these same counts, so table and pixels must change together.
  RB = Bits == 8 ? 3 : 1;
  GB = Bits == 8 ? 3 : 2;
  BB = Bits == 8 ? 2 : 1;
  for (int i = 0; i < (1 << Bits); ++i) {
    int R = (i >> (GB + BB)) & ((1 << RB) - 1), G = (i >> BB) & ((1 << GB) - 1), B = i & ((1 << BB) - 1);
    // Stretches a level so that the highest becomes 255: in two bits, 1 gives 85 and 3 gives 255.
    auto Level = [](int V, int N) { return uint32_t(V * 255 / ((1 << N) - 1)); };
    Table[i] = (Level(R, RB) << 16) | (Level(G, GB) << 8) | Level(B, BB);
  }
}

void TDIB::ConvertBitCount(int32_t Bits) {
  if (Bits <= 0) { Clear(); return; }
  // With no pixels to convert, only the format is set, at least 1 by 1.
  if (Empty()) { SetFormat(std::max(1, FWidth), std::max(1, FHeight), Bits); return; }
  if (Bits == FBitCount) return;
  if (FImage->FCompressed) MakeUnique(true);
  TDIB Out(FWidth, FHeight, Bits, MemoryOnly());
  uint32_t Table[256] = {};
  int RB = 0, GB = 0, BB = 0;
  const bool FromPalette = FBitCount <= 8;
  if (Bits <= 8) {
    // Between palette formats the table is carried over and pixels keep their index numbers;
    // colours are not matched.
    if (FromPalette) std::memcpy(Table, ColorTable(), sizeof Table);
    else if (Bits == 1) Table[1] = 0xFFFFFF;
    else SplitTable(Bits, Table, RB, GB, BB);
    Out.SetColorTable(Table, 256);
  }
  const int32_t OX = FOriginX, OY = FOriginY;
  for (int32_t Y = 0; Y < FHeight; ++Y) {
    const uint8_t* S = FMemoryStart + Y * FStride;
    uint8_t* D = Out.FMemoryStart + Y * Out.FStride;
    for (int32_t X = 0; X < FWidth; ++X) {
      if (Bits <= 8 && FromPalette) {
        SetPaletteIndex(D, X, Bits, PaletteIndex(S, X, FBitCount) & ((1 << Bits) - 1));
        continue;
      }
      // X and Y count from the corner of the memory while GetPixel counts from the origin, so the
      // origin is taken off.
      const uint32_t C = GetPixel(X - OX, Y - OY);
      const int R = (C >> 16) & 0xFF, G = (C >> 8) & 0xFF, B = C & 0xFF;
      if (Bits == 1) {
        // The brightness weights add up to 256, so the threshold is a grey of 128: grey 128
        // becomes white, 127 black.
        SetPaletteIndex(D, X, 1, (R * 77 + G * 150 + B * 29) >= 128 * 256 ? 1 : 0);
      } else if (Bits <= 8) {
        // Keeps the top bits of each channel. In 8 bits, R = 255, G = 0, B = 128 gives 224 | 0 | 2
        // = 226.
        int Index = ((R >> (8 - RB)) << (GB + BB)) | ((G >> (8 - GB)) << BB) | (B >> (8 - BB));
        SetPaletteIndex(D, X, Bits, Index);
      } else if (Bits == 32) {
        // The result is opaque whatever alpha byte GetPixel returned.
        StorePixel32(D + X * 4, C | 0xFF000000u);
      } else if (Bits == 24) {
        D[X * 3] = uint8_t(B); D[X * 3 + 1] = uint8_t(G); D[X * 3 + 2] = uint8_t(R);
      } else if (Bits == 16) {
        uint32_t V = EncodeMasked(Out.FMasks, C);
        D[X * 2] = uint8_t(V); D[X * 2 + 1] = uint8_t(V >> 8);
      }
    }
  }
  Out.FImage->AddRef();
  const int32_t PPI = FPixelsPerInch;
  FOutsideMemory = false;
  SetImage(Out.FImage);
  FPixelsPerInch = PPI;
  Changed(this);
}

// --- assignment

void TDIB::Assign(TPersistent* Source) {
  if (!Source) { Clear(); return; }
  if (auto* D = dynamic_cast<TDIB*>(Source)) {
    if (D == this) return;
    // The image is shared, not copied. The reference is taken before SetImage lets go of the old
    // image, which may be this same one.
    D->FImage->AddRef();
    FOutsideMemory = D->FOutsideMemory;
    SetImage(D->FImage);
    FPixelsPerInch = D->FPixelsPerInch;
    Changed(this);
    return;
  }
  // TBitmap is itself a TGraphic, so it must be tested first or it would be drawn through a canvas
  // instead of copied row by row.
  if (auto* B = dynamic_cast<TBitmap*>(Source)) { AssignFromBitmap(B); return; }
  if (auto* C = dynamic_cast<TClipboard*>(Source)) { AssignFromClipboard(C); return; }
  if (auto* G = dynamic_cast<TGraphic*>(Source)) { AssignFromGraphic(G); return; }
  TGraphic::Assign(Source);
}

void TDIB::AssignFromBitmap(TBitmap* Source) {
  if (Source->Empty()) { Clear(); return; }
  const int32_t Bits = Source->BitCount();
  TDIBMasks Masks;
  if (Bits == 16) {
    Masks = TDIBMasks::Rgb555();
  } else if (Bits > 8 && Bits < 24) {
    uint32_t R, G, B;
    Source->ChannelMasks(R, G, B);
    Masks = TDIBMasks::FromMasks(R, G, B);
  }
  std::vector<uint32_t> Table = Source->ColorTable();
  // Make receives a bare pointer, so the table is brought to 256 entries, with any missing ones
  // zero.
  Table.resize(256);
  auto Image = TDIBSharedImage::Make(Source->Width(), Source->Height(), Bits, FImage->FMemoryOnly, Masks,
                                     Table.data());
  // The platform bitmap has the same layout: its rows are copied in as they are.
  const size_t RowBytes = size_t(std::min<int64_t>(Image->FStride, Source->RowBytes()));
  for (int32_t Y = 0; Y < Image->FHeight; ++Y)
    std::memcpy(Image->FMemory + Y * Image->FStride, Source->ScanLine(Y), RowBytes);
  FOutsideMemory = false;
  SetImage(Image.release());
  Changed(this);
}

void TDIB::AssignFromGraphic(TGraphic* Source) {
  if (Source->Empty()) { Clear(); return; }
  // Read before SetImage, which replaces the image this setting belongs to.
  const bool WantMemoryOnly = MemoryOnly();
  // The graphic is drawn on a 24-bit canvas, so no transparency is carried over; the memory-only
  // setting is restored only after drawing.
  TDIB Drawn(Source->Width(), Source->Height(), 24, false);
  Drawn.Canvas()->Draw(0, 0, Source);
  Drawn.FImage->AddRef();
  FOutsideMemory = false;
  SetImage(Drawn.FImage);
  if (WantMemoryOnly) EnsureMemoryOnly();
  Changed(this);
}

// The CF_DIB block when the clipboard has one, else a platform bitmap taken from it.
void TDIB::AssignFromClipboard(TClipboard* Source) {
  Source->Open();
  try {
    if (Source->HasFormat(CF_DIB)) {
      LoadFromClipboardFormat(CF_DIB, Source->GetAsHandle(CF_DIB), nullptr);
    } else {
      TBitmap Bitmap;
      Bitmap.Assign(Source);
      AssignFromBitmap(&Bitmap);
    }
  } catch (...) {
    // The clipboard is closed on failure too, for instance when ReadData rejects the block, and
    // the exception goes on to the caller.
    Source->Close();
    throw;
  }
  Source->Close();
}

void TDIB::AssignTo(TPersistent* Dest) {
  if (auto* B = dynamic_cast<TBitmap*>(Dest)) {
    // SaveToStream writes nothing for an empty bitmap, which would leave no file to load.
    if (Empty()) { B->SetSize(0, 0); return; }
    TMemoryStream Stream;
    SaveToStream(&Stream);
    // Writing leaves the position at the end, so it must go back to the start before the platform
    // bitmap reads the BMP data.
    Stream.SetPosition(0);
    B->LoadFromStream(&Stream);
    return;
  }
  TGraphic::AssignTo(Dest);
}
