// The platform bitmap: a top-down bitmap section with a memory context, BMP files and the
// clipboard's CF_DIB format.
#include <algorithm>
#include <cstring>

#include "platform/vcl/Graphics.h"

namespace {

// 15-bit pixels take 16 bits of storage. Formats not listed, pfDevice and pfCustom among them,
// count as 32 bits.
int BitsOf(TPixelFormat F) {
  switch (F) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    default: return 32;
  }
}

// The reverse is not exact: 16 bits gives pf16bit, so pf15bit does not come back.
TPixelFormat FormatOf(int Bits) {
  switch (Bits) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16: return pf16bit;
    case 24: return pf24bit;
    default: return pf32bit;
  }
}

// Rows are padded to whole 32-bit units. Three pixels at 24 bits are 72 bits: (72 + 31) / 32 = 3
// units, so 12 bytes.
int RowBytesOf(int Width, int Bits) { return ((Width * Bits + 31) / 32) * 4; }

// The default colour table: black and white, or a grey ramp for 4 and 8 bits.
std::vector<uint32_t> DefaultTable(int Bits) {
  std::vector<uint32_t> T;
  if (Bits > 8) return T;
  int N = 1 << Bits;
  for (int I = 0; I < N; ++I) {
    // Spreads the entries evenly from 0 to 255: with 4 bits N is 16 and the step is 17, with 1 bit
    // the result is 0 and 255. Entries are 0x00RRGGBB.
    uint32_t G = uint32_t(I * 255 / (N - 1));
    T.push_back(G << 16 | G << 8 | G);
  }
  return T;
}

// A read-only stream over memory the caller keeps alive.
class TPointerStream : public TCustomMemoryStream {
public:
  TPointerStream(void* P, int64_t N) { SetPointer(P, N); }
};

[[noreturn]] void Invalid() { throw EInvalidGraphic("Bitmap image is not valid"); }

} // namespace

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int AWidth, int AHeight, TPixelFormat Format) {
  FPixelFormat = Format;
  SetSize(AWidth, AHeight);
}

TBitmap::~TBitmap() {
  // The canvas draws on FDC, so it goes before the context does.
  FCanvas.reset();
  FreeImage();
}

int TBitmap::BitCount() const { return BitsOf(FPixelFormat); }

int TBitmap::RowBytes() const { return RowBytesOf(FWidth, BitCount()); }

// The canvas is detached first, and the section is deselected before deletion because GDI does not
// delete a bitmap still selected into a context. Size, format and colour table stay as they are;
// callers set those.
void TBitmap::FreeImage() {
  if (FCanvas) FCanvas->SetHandle(nullptr);
  if (FDC) {
    SelectObject(FDC, FOldBitmap);
    DeleteDC(FDC);
  }
  if (FHandle) DeleteObject(FHandle);
  if (FPalette) DeleteObject(FPalette);
  FDC = nullptr;
  FHandle = nullptr;
  FOldBitmap = nullptr;
  FBits = nullptr;
  FPalette = nullptr;
}

// A new section of the given format; the old pixels are kept where both overlap.
void TBitmap::Allocate(int AWidth, int AHeight, TPixelFormat Format) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  int Bits = BitsOf(Format);
  // A table that already has the full size is kept, which is how Assign and ReadDIB pass in their
  // own colours. Any other size is replaced by the default.
  if (Bits <= 8 && FColorTable.size() != size_t(1) << Bits) FColorTable = DefaultTable(Bits);
  if (Bits > 8) FColorTable.clear();
  std::vector<uint8_t> OldPixels;
  // The old height and row length must be taken before the fields change, since RowBytes computes
  // from the current width and format.
  int OldH = FHeight, OldRow = RowBytes();
  // Pixels are carried over as raw bytes, which makes sense only within one format.
  bool Keep = FBits && Format == FPixelFormat;
  if (Keep) OldPixels.assign(static_cast<uint8_t*>(FBits), static_cast<uint8_t*>(FBits) + size_t(OldRow) * size_t(OldH));
  FreeImage();
  FWidth = AWidth;
  FHeight = AHeight;
  FPixelFormat = Format;
  if (Empty()) return;
  // Room for the header and 256 colours, the largest table; the three 16-bit masks use the same
  // space.
  std::vector<uint8_t> Info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  auto* H = reinterpret_cast<BITMAPINFOHEADER*>(Info.data());
  *H = BITMAPINFOHEADER{};
  H->biWidth = FWidth;
  // A negative height asks for a top-down section, so row 0 is first in memory as ScanLine
  // expects.
  H->biHeight = -FHeight;
  H->biBitCount = WORD(Bits);
  H->biCompression = Bits == 16 ? BI_BITFIELDS : BI_RGB;
  auto* Extra = reinterpret_cast<uint32_t*>(Info.data() + sizeof(BITMAPINFOHEADER));
  if (Bits == 16) {
    Extra[0] = 0x7C00, Extra[1] = 0x03E0, Extra[2] = 0x001F;
  } else {
    H->biClrUsed = DWORD(FColorTable.size());
    // Stored little-endian, 0x00RRGGBB lies in memory as blue, green, red, zero, which is the
    // layout of RGBQUAD.
    std::copy(FColorTable.begin(), FColorTable.end(), Extra);
  }
  FHandle = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(Info.data()), DIB_RGB_COLORS, &FBits, nullptr, 0);
  if (!FHandle || !FBits) {
    // Leaves a consistent empty bitmap behind before throwing.
    FWidth = FHeight = 0;
    FHandle = nullptr;
    throw EOutOfResources(SOutOfResources);
  }
  FDC = CreateCompatibleDC(nullptr);
  FOldBitmap = SelectObject(FDC, FHandle);
  std::memset(FBits, 0, size_t(RowBytes()) * size_t(FHeight));
  if (Keep) {
    // Only the shorter row is copied. Going from 3 to 2 pixels at 24 bits, rows shrink from 12 to
    // 8 bytes, so 8 are copied from each old row, which is found by its old length.
    int Rows = std::min(OldH, FHeight), Bytes = std::min(OldRow, RowBytes());
    for (int Y = 0; Y < Rows; ++Y) std::memcpy(ScanLine(Y), OldPixels.data() + size_t(Y) * size_t(OldRow), size_t(Bytes));
  }
  // The canvas object survives reallocation and is pointed at the new context, so a pointer
  // obtained from Canvas stays usable.
  if (FCanvas) FCanvas->SetHandle(FDC);
}

void TBitmap::SetSize(int AWidth, int AHeight) {
  if (AWidth == FWidth && AHeight == FHeight) return;
  Allocate(AWidth, AHeight, FPixelFormat);
  Changed(this);
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == pfDevice || Value == pfCustom) Value = pf32bit;
  if (Value == FPixelFormat) return;
  if (Empty()) {
    FPixelFormat = Value;
    return;
  }
  // The old image is drawn into the new format through the window system.
  TBitmap Old;
  // The copy comes first because Allocate frees this section and keeps no pixels when the format
  // changes.
  Old.Assign(this);
  Allocate(FWidth, FHeight, Value);
  BitBlt(FDC, 0, 0, FWidth, FHeight, Old.FDC, 0, 0, SRCCOPY);
  Changed(this);
}

void TBitmap::SetColorTable(const std::vector<uint32_t>& Table) {
  if (BitCount() > 8) return;
  FColorTable = Table;
  // The table is cut or filled up with black to the full 2, 16 or 256 entries, the size Allocate
  // checks for.
  FColorTable.resize(size_t(1) << BitCount());
  if (FDC) {
    std::vector<RGBQUAD> Q(FColorTable.size());
    for (size_t I = 0; I < Q.size(); ++I)
      Q[I] = RGBQUAD{BYTE(FColorTable[I]), BYTE(FColorTable[I] >> 8), BYTE(FColorTable[I] >> 16), 0};
    // The section holds its own copy of the colours, so changing FColorTable alone would not alter
    // what is drawn.
    SetDIBColorTable(FDC, 0, UINT(Q.size()), Q.data());
  }
  // The cached palette was built from the old colours; Palette makes a new one when next asked.
  if (FPalette) DeleteObject(FPalette), FPalette = nullptr;
  Changed(this);
}

void TBitmap::ChannelMasks(uint32_t& R, uint32_t& G, uint32_t& B) const {
  if (BitCount() == 16) R = 0x7C00, G = 0x03E0, B = 0x001F;
  else R = 0xFF0000, G = 0x00FF00, B = 0x0000FF;
}

HBITMAP TBitmap::Handle() { return FHandle; }

// Built on first request and owned by the bitmap, so callers must not delete it. Formats without a
// colour table give null.
HPALETTE TBitmap::Palette() {
  if (FPalette || FColorTable.empty()) return FPalette;
  std::vector<uint8_t> Buf(sizeof(LOGPALETTE) + FColorTable.size() * sizeof(PALETTEENTRY));
  auto* L = reinterpret_cast<LOGPALETTE*>(Buf.data());
  L->palVersion = 0x300;
  L->palNumEntries = WORD(FColorTable.size());
  for (size_t I = 0; I < FColorTable.size(); ++I) {
    uint32_t C = FColorTable[I];
    // PALETTEENTRY starts with red, the reverse of RGBQUAD: 0xFF8000 becomes 255, 128, 0.
    L->palPalEntry[I] = PALETTEENTRY{BYTE(C >> 16), BYTE(C >> 8), BYTE(C), 0};
  }
  FPalette = CreatePalette(L);
  return FPalette;
}

TCanvas* TBitmap::Canvas() {
  if (!FCanvas) {
    FCanvas.reset(new TCanvas);
    // For an empty bitmap this handle is null; Allocate supplies the real one later.
    FCanvas->SetHandle(FDC);
  }
  return FCanvas.get();
}

// Row 0 is the top row. The pointer is valid only until the section is next freed, for example by
// SetSize or Assign.
void* TBitmap::ScanLine(int Row) {
  if (!FBits || Row < 0 || Row >= FHeight) throw EInvalidGraphicOperation(Format("Scan line index out of range (%d)", Row));
  return static_cast<uint8_t*>(FBits) + size_t(Row) * size_t(RowBytes());
}

void TBitmap::Assign(TPersistent* Source) {
  if (!Source) {
    FreeImage();
    FWidth = FHeight = 0;
    Changed(this);
    return;
  }
  if (auto* B = dynamic_cast<TBitmap*>(Source)) {
    if (B == this) return;
    // The colours are set before Allocate, which would otherwise fill in its default table.
    // Freeing the old image first also keeps Allocate from saving pixels that are about to be
    // overwritten.
    FColorTable = B->FColorTable;
    FreeImage();
    FWidth = FHeight = 0;
    Allocate(B->FWidth, B->FHeight, B->FPixelFormat);
    // Width and format are now equal, so the rows have the same length and one block copy is
    // enough.
    if (FBits) std::memcpy(FBits, B->FBits, size_t(RowBytes()) * size_t(FHeight));
    SetTransparent(B->Transparent());
    Changed(this);
    return;
  }
  if (auto* G = dynamic_cast<TGraphic*>(Source)) {
    // A graphic that knows how to become a bitmap does it; any other is drawn.
    try {
      G->AssignTo(this);
      return;
    } catch (const EConvertError&) {
    }
    FreeImage();
    FWidth = FHeight = 0;
    Allocate(G->Width(), G->Height(), pf32bit);
    if (!Empty()) Canvas()->Draw(0, 0, G);
    Changed(this);
    return;
  }
  TGraphic::Assign(Source);
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (Empty()) return;
  HDC DC = ACanvas->Handle();
  if (Transparent() && BitCount() == 32) {
    // Constant alpha 255 leaves the blending to each pixel's own alpha; AlphaBlend expects the
    // colours to be premultiplied by it.
    BLENDFUNCTION Blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(DC, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), FDC, 0, 0, FWidth, FHeight, Blend);
    return;
  }
  StretchBlt(DC, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), FDC, 0, 0, FWidth, FHeight, ACanvas->CopyMode);
}

// --- BMP files and CF_DIB ----------------------------------------------------------------------

// Reads a header, masks, colour table and bottom-up or top-down pixels (no compression).
void TBitmap::ReadDIB(TStream* Stream) {
  uint32_t HeaderSize = 0;
  // The size field tells the header types apart. It is already consumed, so the reads below fill
  // each structure from byte 4 on.
  if (Stream->Read(&HeaderSize, 4) != 4) Invalid();
  int Width, Height, Bits, Colors = 0;
  uint32_t Compression = BI_RGB;
  if (HeaderSize == sizeof(BITMAPCOREHEADER)) {
    BITMAPCOREHEADER C;
    Stream->ReadBuffer(reinterpret_cast<uint8_t*>(&C) + 4, sizeof C - 4);
    Width = C.bcWidth, Height = C.bcHeight, Bits = C.bcBitCount;
  } else if (HeaderSize >= sizeof(BITMAPINFOHEADER)) {
    BITMAPINFOHEADER H;
    Stream->ReadBuffer(reinterpret_cast<uint8_t*>(&H) + 4, sizeof H - 4);
    Stream->Seek(int64_t(HeaderSize - sizeof H), soCurrent);
    Width = H.biWidth, Height = H.biHeight, Bits = H.biBitCount, Compression = H.biCompression;
    Colors = int(H.biClrUsed);
  } else {
    Invalid();
  }
  // A negative height passes, as it marks top-down rows.
  if (Width <= 0 || Height == 0 || Width > 65536 || std::abs(Height) > 65536) Invalid();
  if (Bits != 1 && Bits != 4 && Bits != 8 && Bits != 16 && Bits != 24 && Bits != 32) Invalid();
  if (Compression != BI_RGB && !(Compression == BI_BITFIELDS && (Bits == 16 || Bits == 32))) Invalid();
  uint32_t Masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (Compression == BI_BITFIELDS) Stream->ReadBuffer(Masks, sizeof Masks);
  // Allocate creates 16-bit sections with exactly these 5-5-5 masks and the rows are copied
  // unconverted, so a 5-6-5 image is refused.
  if (Bits == 16 && (Masks[0] != 0x7C00 || Masks[1] != 0x03E0 || Masks[2] != 0x001F)) Invalid();
  std::vector<uint32_t> Table;
  if (Bits <= 8) {
    // A count of zero or one too large for the depth means a full table: 4 bits with Colors 0
    // reads 16 entries. The core header has no count and stores 3 bytes per entry instead of 4.
    int N = Colors > 0 && Colors <= (1 << Bits) ? Colors : 1 << Bits;
    for (int I = 0; I < N; ++I) {
      uint8_t E[4] = {};
      Stream->ReadBuffer(E, HeaderSize == sizeof(BITMAPCOREHEADER) ? 3 : 4);
      Table.push_back(uint32_t(E[0]) | uint32_t(E[1]) << 8 | uint32_t(E[2]) << 16);
    }
  }
  bool TopDown = Height < 0;
  Height = std::abs(Height);
  // Everything is read into a temporary bitmap, so a stream that ends early throws and leaves this
  // one unchanged.
  TBitmap New;
  New.FColorTable = Table;
  // A short table is filled up with black to full size; otherwise Allocate would discard it for
  // the default.
  New.FColorTable.resize(Bits <= 8 ? size_t(1) << Bits : 0);
  New.Allocate(Width, Height, FormatOf(Bits));
  int Row = New.RowBytes();
  // Stored rows have the same 4-byte padding as RowBytes, so they are read straight into place.
  // Bottom-up with height 3, they land in rows 2, 1 and 0.
  for (int Y = 0; Y < Height; ++Y) Stream->ReadBuffer(New.ScanLine(TopDown ? Y : Height - 1 - Y), Row);
  Assign(&New);
}

// The order of header, masks, colour table and rows has to match what ReadDIB expects.
void TBitmap::WriteDIB(TStream* Stream) {
  BITMAPINFOHEADER H;
  H.biWidth = FWidth;
  H.biHeight = FHeight; // bottom-up, as readers expect most
  H.biBitCount = WORD(BitCount());
  H.biCompression = BitCount() == 16 ? BI_BITFIELDS : BI_RGB;
  H.biSizeImage = DWORD(RowBytes() * FHeight);
  H.biClrUsed = DWORD(FColorTable.size());
  Stream->WriteBuffer(&H, sizeof H);
  if (BitCount() == 16) {
    uint32_t Masks[3];
    ChannelMasks(Masks[0], Masks[1], Masks[2]);
    Stream->WriteBuffer(Masks, sizeof Masks);
  }
  for (uint32_t C : FColorTable) Stream->WriteBuffer(&C, 4);
  for (int Y = FHeight - 1; Y >= 0; --Y) Stream->WriteBuffer(ScanLine(Y), RowBytes());
}

void TBitmap::LoadFromStream(TStream* Stream) {
  BITMAPFILEHEADER F;
  // Checks the BMP signature; a stream too short for the file header counts as invalid too.
  if (Stream->Read(&F, sizeof F) != sizeof F || F.bfType != 0x4D42) Invalid();
  ReadDIB(Stream);
}

void TBitmap::SaveToStream(TStream* Stream) {
  // An empty bitmap writes nothing at all, not even a header.
  if (Empty()) return;
  // The 12 bytes are the three masks WriteDIB adds for 16 bits. An 8-bit image gives 40 + 256 * 4
  // = 1064, and with the 14-byte file header its pixels start at 1078.
  int64_t InfoSize = int64_t(sizeof(BITMAPINFOHEADER)) + (BitCount() == 16 ? 12 : 0) + int64_t(FColorTable.size()) * 4;
  BITMAPFILEHEADER F;
  F.bfOffBits = DWORD(sizeof F + InfoSize);
  F.bfSize = DWORD(F.bfOffBits + RowBytes() * FHeight);
  Stream->WriteBuffer(&F, sizeof F);
  WriteDIB(Stream);
}

void TBitmap::LoadFromClipboardFormat(uint32_t Format, HANDLE Data, HPALETTE) {
  if (Format != CF_DIB || !Data) throw EInvalidGraphic(SUnknownClipboardFormat);
  void* P = GlobalLock(Data);
  if (!P) Invalid();
  try {
    // The clipboard block has no file header, so ReadDIB starts at once. The stream reads the
    // locked memory directly, so the block is unlocked only after reading, on the error path as
    // well.
    TPointerStream S(P, int64_t(GlobalSize(Data)));
    ReadDIB(&S);
  } catch (...) {
    GlobalUnlock(Data);
    throw;
  }
  GlobalUnlock(Data);
}

void TBitmap::SaveToClipboardFormat(uint32_t& Format, HANDLE& Data, HPALETTE& Palette) {
  TMemoryStream S;
  WriteDIB(&S);
  HGLOBAL Block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SIZE_T(S.Size()));
  void* P = Block ? GlobalLock(Block) : nullptr;
  if (!P) {
    if (Block) GlobalFree(Block);
    throw EOutOfMemory();
  }
  // Clipboard data must be a movable global block, so the finished stream is copied into one. The
  // block is returned unlocked and is not freed here; it passes to the caller.
  std::memcpy(P, S.Memory(), size_t(S.Size()));
  GlobalUnlock(Block);
  Format = CF_DIB;
  Data = Block;
  Palette = nullptr;
}
