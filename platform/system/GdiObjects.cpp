// Drawing objects: bitmaps and bitmap sections, brushes, pens, palettes; stock objects and
// system colours; deletion and description of any object.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/system/Gdi.h"
#include "platform/system/WinKernel.h"

namespace {

struct TObjects {
  THandleTable<TBitmapObject> Bitmaps{THandleKind::Bitmap};
  THandleTable<TBrushObject> Brushes{THandleKind::Brush};
  THandleTable<TPenObject> Pens{THandleKind::Pen};
  THandleTable<TPaletteObject> Palettes{THandleKind::Palette};
  THandleTable<TRegionObject> Regions{THandleKind::Region};
};

TObjects& Objects() {
  static TObjects O;
  return O;
}

constexpr uintptr_t StockSerial = 0xFFFF0000;

// A stock handle is computed from its kind and index alone, so it can be handed out without a
// search. MakeStock must register each object under this same value.
uintptr_t StockHandle(THandleKind Kind, int Index) {
  return (uintptr_t(Kind) << HandleKindShift) | (StockSerial + uintptr_t(Index));
}

// Indexed by system colour number. The length 31 is repeated in MakeStock, BrushColor, GetSysColor
// and GetSysColorBrush, and all of them must change together.
const COLORREF SysColors[31] = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000,
    0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xFF9933, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000,
    0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000, 0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933,
    0xF0F0F0};

// Called by the accessors before they look up a bitmap, brush or pen, so stock objects exist
// whichever is used first. The code inside call_once must work on the tables directly: going
// through BrushObject or its like would enter the same call_once again and hang.
void MakeStock() {
  static std::once_flag Once;
  std::call_once(Once, [] {
    auto& O = Objects();
    const COLORREF BrushColors[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
    for (int I = 0; I <= NULL_BRUSH; ++I) {
      auto B = std::make_shared<TBrushObject>();
      B->Stock = true;
      B->Null = I == NULL_BRUSH;
      // The null brush has no entry in BrushColors, so the index test also keeps the read inside
      // the array.
      B->Color = I < NULL_BRUSH ? BrushColors[I] : 0;
      O.Brushes.AddFixed(StockHandle(THandleKind::Brush, I), B);
    }
    auto DCBrush = std::make_shared<TBrushObject>();
    DCBrush->Stock = true;
    DCBrush->Color = 0xFFFFFF;
    O.Brushes.AddFixed(StockHandle(THandleKind::Brush, DC_BRUSH), DCBrush);
    // System colour brushes take indices from 100 up, clear of the stock object numbers.
    // GetSysColorBrush relies on the same offset.
    for (int I = 0; I < 31; ++I) {
      auto B = std::make_shared<TBrushObject>();
      B->Stock = true;
      B->Color = SysColors[I];
      O.Brushes.AddFixed(StockHandle(THandleKind::Brush, 100 + I), B);
    }
    for (int I = WHITE_PEN; I <= NULL_PEN; ++I) {
      auto P = std::make_shared<TPenObject>();
      P->Stock = true;
      P->Style = I == NULL_PEN ? PS_NULL : PS_SOLID;
      P->Color = I == WHITE_PEN ? 0xFFFFFF : 0;
      O.Pens.AddFixed(StockHandle(THandleKind::Pen, I), P);
    }
    // Size and depth come from the defaults of TBitmapObject, 1 × 1 at 32 bits, which is why 4
    // bytes of storage are enough.
    auto Default = std::make_shared<TBitmapObject>();
    Default->Stock = true;
    Default->Storage.assign(4, 0);
    Default->Bits = Default->Storage.data();
    O.Bitmaps.AddFixed(StockHandle(THandleKind::Bitmap, 0), Default);
  });
}

// Rows are rounded up to whole 32-bit units. Five pixels at 24 bits are 120 bits, (120 + 31) / 32
// = 4 units, so 16 bytes. Widening before the multiplication keeps a large width from overflowing
// int.
ptrdiff_t DIBStride(int Width, int BitCount) { return ((ptrdiff_t(Width) * BitCount + 31) / 32) * 4; }

bool ValidBitCount(int B) { return B == 1 || B == 4 || B == 8 || B == 16 || B == 24 || B == 32; }

// Expects sizes and depth already checked by the caller. The pixels start as zero.
std::shared_ptr<TBitmapObject> NewBitmap(int Width, int Height, int BitCount, bool TopDown) {
  auto B = std::make_shared<TBitmapObject>();
  B->Width = Width;
  B->Height = Height;
  B->BitCount = BitCount;
  B->TopDown = TopDown;
  B->Stride = DIBStride(Width, BitCount);
  B->Storage.assign(size_t(B->Stride) * size_t(Height), 0);
  // Points into Storage, so Storage must not be resized or reassigned while the bitmap lives.
  B->Bits = B->Storage.data();
  // Without explicit masks, 16-bit pixels hold five bits for each colour.
  if (BitCount == 16) B->Masks[0] = 0x7C00, B->Masks[1] = 0x03E0, B->Masks[2] = 0x001F;
  return B;
}

} // namespace

std::shared_ptr<TBitmapObject> BitmapObject(HGDIOBJ Bitmap) {
  MakeStock();
  return Objects().Bitmaps.Get(Bitmap);
}

std::shared_ptr<TRegionObject> RegionObject(HRGN Region) { return Objects().Regions.Get(Region); }

std::shared_ptr<TBrushObject> BrushObject(HGDIOBJ Brush) {
  MakeStock();
  return Objects().Brushes.Get(Brush);
}

HRGN NewRegionHandle(const TRegion& R) {
  auto O = std::make_shared<TRegionObject>();
  O->Region = R;
  return reinterpret_cast<HRGN>(Objects().Regions.Add(O));
}

HGDIOBJ DefaultBitmapHandle() {
  MakeStock();
  return reinterpret_cast<HGDIOBJ>(StockHandle(THandleKind::Bitmap, 0));
}

std::optional<COLORREF> BrushColor(HBRUSH Brush) {
  uintptr_t V = uintptr_t(Brush);
  // Values 1 to 31 are a system colour index plus one rather than a handle, and must be tested
  // before the table lookup. A value of 6 gives SysColors[5].
  if (V >= 1 && V <= 31) return SysColors[V - 1];
  auto B = BrushObject(Brush);
  // A null brush and an unknown handle look the same to callers: there is no colour to paint.
  if (!B || B->Null) return std::nullopt;
  return B->Color;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* Info, UINT Usage, void** Bits, HANDLE, DWORD) {
  // Cleared first, so every failure below leaves the caller with a null pointer.
  if (Bits) *Bits = nullptr;
  if (!Info) return nullptr;
  const BITMAPINFOHEADER& H = Info->bmiHeader;
  int Height = H.biHeight < 0 ? -H.biHeight : H.biHeight;
  bool Compressed = H.biCompression != BI_RGB && H.biCompression != BI_BITFIELDS;
  // Only uncompressed formats with RGB colour tables are taken, up to 2^28 pixels. The product is
  // formed in 64 bits because two large int sizes could overflow before the comparison.
  if (H.biWidth <= 0 || Height <= 0 || !ValidBitCount(H.biBitCount) || Compressed || Usage != DIB_RGB_COLORS ||
      int64_t(H.biWidth) * Height > (int64_t(1) << 28)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A negative height in the header means the rows run from the top down.
  auto B = NewBitmap(H.biWidth, Height, H.biBitCount, H.biHeight < 0);
  B->Section = true;
  // Made without pixel memory, only to find the colour table and masks that follow the header.
  TPixelView V = InfoView(Info, nullptr);
  // The table is cut to what the depth can address, such as 16 colours at 4 bits, whatever count
  // the header gives.
  if (H.biBitCount <= 8) B->Colors.assign(V.Colors, V.Colors + std::min(V.ColorCount, 1 << H.biBitCount));
  if (H.biCompression == BI_BITFIELDS) {
    std::memcpy(B->Masks, V.Masks, sizeof B->Masks);
    B->BitFields = true;
  }
  // The memory stays owned by the bitmap object, so the caller must not free it or use it once the
  // bitmap is deleted.
  if (Bits) *Bits = B->Bits;
  return reinterpret_cast<HBITMAP>(Objects().Bitmaps.Add(B));
}

HBITMAP CreateCompatibleBitmap(HDC, int Width, int Height) {
  if (Width <= 0 || Height <= 0) return nullptr;
  return reinterpret_cast<HBITMAP>(Objects().Bitmaps.Add(NewBitmap(Width, Height, 32, true)));
}

HBITMAP CreateBitmap(int Width, int Height, UINT, UINT BitCount, const void* Bits) {
  if (Width <= 0 || Height <= 0 || !ValidBitCount(int(BitCount))) return nullptr;
  auto B = NewBitmap(Width, Height, int(BitCount), true);
  // Bit 0 is black and bit 1 white.
  if (BitCount == 1) B->Colors = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  // Rows of device bitmaps given by callers are padded to 2 bytes.
  if (Bits) {
    // Source rows can be shorter than stored ones. Ten pixels at 1 bit take (10 + 15) / 16 * 2 = 2
    // bytes here but 4 in the bitmap, so rows are copied one by one and the rest stays zero.
    size_t In = ((size_t(Width) * BitCount + 15) / 16) * 2;
    for (int Y = 0; Y < Height; ++Y)
      std::memcpy(B->Bits + Y * B->Stride, static_cast<const uint8_t*>(Bits) + Y * In, std::min<size_t>(In, size_t(B->Stride)));
  }
  return reinterpret_cast<HBITMAP>(Objects().Bitmaps.Add(B));
}

HBRUSH CreateSolidBrush(COLORREF Color) {
  auto B = std::make_shared<TBrushObject>();
  B->Color = Color & 0xFFFFFF;
  return reinterpret_cast<HBRUSH>(Objects().Brushes.Add(B));
}

HPEN CreatePen(int Style, int Width, COLORREF Color) {
  auto P = std::make_shared<TPenObject>();
  P->Style = Style;
  // A width of 0 or less becomes 1, so a pen that isn't null always has a stamp to draw.
  P->Width = std::max(1, Width);
  P->Color = Color & 0xFFFFFF;
  return reinterpret_cast<HPEN>(Objects().Pens.Add(P));
}

std::shared_ptr<TPenObject> PenObject(HGDIOBJ Pen) {
  MakeStock();
  return Objects().Pens.Get(Pen);
}

HGDIOBJ GetStockObject(int Index) {
  MakeStock();
  if ((Index >= WHITE_BRUSH && Index <= NULL_BRUSH) || Index == DC_BRUSH)
    return reinterpret_cast<HGDIOBJ>(StockHandle(THandleKind::Brush, Index));
  if (Index >= WHITE_PEN && Index <= NULL_PEN) return reinterpret_cast<HGDIOBJ>(StockHandle(THandleKind::Pen, Index));
  return nullptr;
}

DWORD GetSysColor(int Index) { return Index >= 0 && Index < 31 ? SysColors[Index] : 0; }

HBRUSH GetSysColorBrush(int Index) {
  MakeStock();
  if (Index < 0 || Index >= 31) return nullptr;
  return reinterpret_cast<HBRUSH>(StockHandle(THandleKind::Brush, 100 + Index));
}

HPALETTE CreatePalette(const LOGPALETTE* Palette) {
  if (!Palette || Palette->palNumEntries == 0) return nullptr;
  auto P = std::make_shared<TPaletteObject>();
  // Reads palNumEntries entries past the header, so the caller's structure must really be that
  // long.
  P->Entries.assign(Palette->palPalEntry, Palette->palPalEntry + Palette->palNumEntries);
  return reinterpret_cast<HPALETTE>(Objects().Palettes.Add(P));
}

UINT GetPaletteEntries(HPALETTE Palette, UINT Start, UINT Count, PALETTEENTRY* Entries) {
  auto P = Objects().Palettes.Get(Palette);
  if (!P) return 0;
  // A null buffer asks for the size of the palette.
  if (!Entries) return UINT(P->Entries.size());
  UINT N = 0;
  // Stops at the end of the palette: with 16 entries, a start of 10 and a count of 10, six are
  // copied and 6 is returned.
  for (; N < Count && Start + N < P->Entries.size(); ++N) Entries[N] = P->Entries[Start + N];
  return N;
}

// The kind read from the handle only picks the table. The lookup then decides, so a handle whose
// object was deleted gives 0.
DWORD GetObjectType(HGDIOBJ Object) {
  switch (HandleKindOf(Object)) {
    case THandleKind::Bitmap: return BitmapObject(Object) ? OBJ_BITMAP : 0;
    case THandleKind::Brush: return BrushObject(Object) ? OBJ_BRUSH : 0;
    case THandleKind::Pen: return PenObject(Object) ? OBJ_PEN : 0;
    case THandleKind::Palette: return Objects().Palettes.Get(Object) ? OBJ_PAL : 0;
    case THandleKind::Region: return RegionObject(HRGN(Object)) ? OBJ_REGION : 0;
    case THandleKind::DC: {
      auto D = DCObject(HDC(Object));
      return D ? (D->Memory ? OBJ_MEMDC : OBJ_DC) : 0;
    }
    default: return 0;
  }
}

// Deleting a stock brush or pen reports success and removes nothing, so callers may treat it like
// their own. Contexts fall to the default case and need DeleteDC.
BOOL DeleteObject(HGDIOBJ Object) {
  switch (HandleKindOf(Object)) {
    case THandleKind::Bitmap: {
      auto B = BitmapObject(Object);
      // A bitmap held by the current or a saved state of some context can't be deleted, so its
      // pixels stay valid for drawing. Brushes and pens have no such count, and drawing looks
      // their handles up again each time.
      if (!B || B->SelectCount > 0) return FALSE;
      if (!B->Stock) Objects().Bitmaps.Remove(Object);
      return TRUE;
    }
    case THandleKind::Brush: {
      auto B = BrushObject(Object);
      if (B && !B->Stock) Objects().Brushes.Remove(Object);
      return B ? TRUE : FALSE;
    }
    case THandleKind::Pen: {
      auto P = PenObject(Object);
      if (P && !P->Stock) Objects().Pens.Remove(Object);
      return P ? TRUE : FALSE;
    }
    case THandleKind::Palette: return Objects().Palettes.Remove(Object) ? TRUE : FALSE;
    case THandleKind::Region: return Objects().Regions.Remove(Object) ? TRUE : FALSE;
    default: return FALSE;
  }
}

int GetObject(HGDIOBJ Object, int Size, void* Buffer) {
  if (auto B = HandleKindOf(Object) == THandleKind::Bitmap ? BitmapObject(Object) : nullptr) {
    BITMAP Bm;
    Bm.bmWidth = B->Width;
    Bm.bmHeight = B->Height;
    Bm.bmWidthBytes = LONG(B->Stride);
    Bm.bmBitsPixel = WORD(B->BitCount);
    // Only sections expose their pixel memory. Other bitmaps report null.
    Bm.bmBits = B->Section ? B->Bits : nullptr;
    if (!Buffer) return B->Section ? int(sizeof(DIBSECTION)) : int(sizeof(BITMAP));
    // A section asked for with a smaller buffer falls through to the plain BITMAP below, so
    // callers that know only that structure still work.
    if (B->Section && Size >= int(sizeof(DIBSECTION))) {
      DIBSECTION D;
      D.dsBm = Bm;
      D.dsBmih.biWidth = B->Width;
      // The sign carries the row order back, in the form CreateDIBSection accepts.
      D.dsBmih.biHeight = B->TopDown ? -B->Height : B->Height;
      D.dsBmih.biBitCount = WORD(B->BitCount);
      D.dsBmih.biCompression = B->BitFields ? BI_BITFIELDS : BI_RGB;
      D.dsBmih.biSizeImage = DWORD(B->Stride * B->Height);
      D.dsBmih.biClrUsed = DWORD(B->Colors.size());
      std::memcpy(D.dsBitfields, B->Masks, sizeof D.dsBitfields);
      std::memcpy(Buffer, &D, sizeof D);
      return int(sizeof D);
    }
    if (Size < int(sizeof Bm)) return 0;
    std::memcpy(Buffer, &Bm, sizeof Bm);
    return int(sizeof Bm);
  }
  // A palette is described by its entry count alone, as one 2-byte value.
  if (auto P = HandleKindOf(Object) == THandleKind::Palette ? Objects().Palettes.Get(Object) : nullptr) {
    if (Buffer && Size >= 2) *static_cast<WORD*>(Buffer) = WORD(P->Entries.size());
    return 2;
  }
  // Reached for any other object, and through BrushColor it takes system colour values as well as
  // brush handles. A null brush has no colour and ends in the 0 below.
  if (auto C = BrushColor(HBRUSH(Object))) {
    if (Buffer && Size >= int(sizeof(COLORREF) * 2)) {
      COLORREF Out[2] = {0, *C}; // style (solid) then colour
      std::memcpy(Buffer, Out, sizeof Out);
    }
    return int(sizeof(COLORREF) * 2);
  }
  return 0;
}
