// Rows of bitmaps to and from caller memory, and colour tables of selected bitmaps.
#include <algorithm>
#include <cstring>

#include "platform/system/Gdi.h"

namespace {

int ColorCount(const BITMAPINFOHEADER& H) {
  if (H.biBitCount > 8) return 0;
  // Zero in biClrUsed means the full table: 16 entries at 4 bits.
  return H.biClrUsed ? int(H.biClrUsed) : 1 << H.biBitCount;
}

// Copies Lines rows starting at scan line Start (counted from the bottom for bottom-up
// memory) between a bitmap and caller memory described by Info.
int CopyRows(TBitmapObject& B, UINT Start, UINT Lines, const TPixelView& Memory, bool TopDown, bool ToMemory) {
  TPixelView BV = B.View();
  int Copied = 0;
  for (UINT I = 0; I < Lines; ++I) {
    int BitmapRow = TopDown ? int(Start + I) : B.Height - 1 - int(Start + I);
    int MemoryRow = TopDown ? int(I) : int(Lines - 1 - I);
    // Rows outside the bitmap are skipped and not counted, so the result can be less than Lines.
    if (BitmapRow < 0 || BitmapRow >= B.Height || MemoryRow >= Memory.Height) continue;
    for (int X = 0; X < std::min(B.Width, Memory.Width); ++X) {
      if (ToMemory) Memory.Write(X, MemoryRow, BV.Read(X, BitmapRow));
      else BV.Write(X, BitmapRow, Memory.Read(X, MemoryRow));
    }
    ++Copied;
  }
  return Copied;
}

// Describes caller memory that holds just Lines rows, whatever height Info states. Stride, colours
// and masks come from the full view, as they do not depend on the height.
TPixelView BandView(const BITMAPINFO* Info, const void* Bits, UINT Lines) {
  BITMAPINFOHEADER H = Info->bmiHeader;
  H.biHeight = H.biHeight < 0 ? -LONG(Lines) : LONG(Lines);
  TPixelView V;
  V.Width = H.biWidth;
  V.Height = int(Lines);
  V.BitCount = H.biBitCount;
  TPixelView Full = InfoView(Info, Bits);
  ptrdiff_t Stride = std::abs(Full.Stride);
  uint8_t* Base = static_cast<uint8_t*>(const_cast<void*>(Bits));
  // Bottom-up memory begins with the lowest row, so the top one is last: 3 lines with a stride of
  // 16 put it at Base + 32.
  V.Top = H.biHeight < 0 ? Base : Base + (ptrdiff_t(Lines) - 1) * Stride;
  V.Stride = H.biHeight < 0 ? Stride : -Stride;
  V.Colors = Full.Colors;
  V.ColorCount = Full.ColorCount;
  std::memcpy(V.Masks, Full.Masks, sizeof V.Masks);
  return V;
}

} // namespace

int GetDIBits(HDC, HBITMAP Bitmap, UINT Start, UINT Lines, void* Bits, BITMAPINFO* Info, UINT) {
  auto B = BitmapObject(Bitmap);
  if (!B || !Info) return 0;
  BITMAPINFOHEADER& H = Info->bmiHeader;
  auto* Colors = reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(Info) + H.biSize);
  // Without Bits this is a query: it fills in the header, copies no pixels and answers the
  // bitmap's height.
  if (!Bits) {
    if (H.biBitCount == 0) {
      H.biBitCount = WORD(B->BitCount);
      H.biCompression = BI_RGB;
    }
    H.biWidth = B->Width;
    H.biHeight = B->Height;
    H.biPlanes = 1;
    // Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, which take 16 bytes.
    H.biSizeImage = DWORD(((B->Width * H.biBitCount + 31) / 32) * 4 * B->Height);
    if (H.biBitCount <= 8 && H.biBitCount == B->BitCount) std::copy(B->Colors.begin(), B->Colors.end(), Colors);
    return B->Height;
  }
  // The colours go into Info before the view is built from it, and no more than its header makes
  // room for.
  if (H.biBitCount <= 8 && !B->Colors.empty())
    std::copy_n(B->Colors.begin(), std::min<size_t>(B->Colors.size(), size_t(ColorCount(H))), Colors);
  TPixelView M = BandView(Info, Bits, Lines);
  return CopyRows(*B, Start, Lines, M, H.biHeight < 0, true);
}

int SetDIBits(HDC, HBITMAP Bitmap, UINT Start, UINT Lines, const void* Bits, const BITMAPINFO* Info, UINT) {
  auto B = BitmapObject(Bitmap);
  if (!B || !Info || !Bits) return 0;
  TPixelView M = BandView(Info, Bits, Lines);
  return CopyRows(*B, Start, Lines, M, Info->bmiHeader.biHeight < 0, false);
}

UINT GetDIBColorTable(HDC DC, UINT Start, UINT Count, RGBQUAD* Colors) {
  auto D = DCObject(DC);
  if (!D || !D->S.Bitmap || !Colors) return 0;
  auto& Table = D->S.Bitmap->Colors;
  UINT N = 0;
  // A Start past the end of the table copies nothing and answers 0.
  for (; N < Count && Start + N < Table.size(); ++N) Colors[N] = Table[Start + N];
  return N;
}

UINT SetDIBColorTable(HDC DC, UINT Start, UINT Count, const RGBQUAD* Colors) {
  auto D = DCObject(DC);
  if (!D || !D->S.Bitmap || !Colors || D->S.Bitmap->BitCount > 8) return 0;
  auto& Table = D->S.Bitmap->Colors;
  // Brings the table to its full size for the depth, 16 entries at 4 bits; added entries are zero
  // until set.
  Table.resize(size_t(1) << D->S.Bitmap->BitCount);
  UINT N = 0;
  for (; N < Count && Start + N < Table.size(); ++N) Table[Start + N] = Colors[N];
  return N;
}
