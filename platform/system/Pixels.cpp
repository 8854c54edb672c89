// Reading and writing single pixels of any supported format (the slow, general path; blits
// between 32-bit images do not come here).
#include <bit>
#include <cstring>

#include "platform/system/Gdi.h"

namespace {

// Takes one colour channel out of Value and scales it to 0..255. With a 5-bit mask, 31 becomes 255
// and 16 becomes 16 * 255 / 31 = 131. An empty mask has to return early, as there is no lowest bit
// to shift by.
uint32_t FromMask(uint32_t Value, DWORD Mask) {
  if (!Mask) return 0;
  int Shift = std::countr_zero(Mask);
  uint32_t Max = Mask >> Shift;
  return ((Value & Mask) >> Shift) * 255 / Max;
}

// Adding 127 rounds to the nearest level, so values survive a round trip: for 5 bits, (131 * 31 +
// 127) / 255 is 16 again, where plain division would give 15.
uint32_t ToMask(uint32_t Byte, DWORD Mask) {
  if (!Mask) return 0;
  int Shift = std::countr_zero(Mask);
  uint32_t Max = Mask >> Shift;
  return ((Byte * Max + 127) / 255) << Shift;
}

uint32_t FromQuad(const RGBQUAD& Q) {
  return (uint32_t(Q.rgbRed) << 16) | (uint32_t(Q.rgbGreen) << 8) | Q.rgbBlue;
}

// Compares squared distances in RGB. The lowest index wins a tie, and an empty colour table gives
// 0. The largest distance, 3 * 255 * 255 = 195075, is well below the starting value.
int NearestIndex(const TPixelView& V, uint32_t Pixel) {
  int R = (Pixel >> 16) & 0xFF, G = (Pixel >> 8) & 0xFF, B = Pixel & 0xFF;
  int Best = 0, BestDist = 1 << 30;
  for (int I = 0; I < V.ColorCount; ++I) {
    const RGBQUAD& Q = V.Colors[I];
    int D = (Q.rgbRed - R) * (Q.rgbRed - R) + (Q.rgbGreen - G) * (Q.rgbGreen - G) + (Q.rgbBlue - B) * (Q.rgbBlue - B);
    if (D < BestDist) BestDist = D, Best = I;
  }
  return Best;
}

// The leftmost pixel is in the highest bits of its byte. At 4 bits, X = 0 gives shift 4 and X = 1
// gives shift 0; at 1 bit, X = 0 gives shift 7.
int IndexAt(const uint8_t* Row, int X, int Bits) {
  int PerByte = 8 / Bits;
  int Shift = 8 - Bits * (X % PerByte + 1);
  return (Row[X / PerByte] >> Shift) & ((1 << Bits) - 1);
}

void SetIndexAt(uint8_t* Row, int X, int Bits, int Index) {
  int PerByte = 8 / Bits;
  int Shift = 8 - Bits * (X % PerByte + 1);
  uint8_t Mask = uint8_t(((1 << Bits) - 1) << Shift);
  // Only the bits under Mask change, so the other pixels sharing the byte keep their values.
  Row[X / PerByte] = uint8_t((Row[X / PerByte] & ~Mask) | ((Index << Shift) & Mask));
}

} // namespace

// Returns red, green and blue from bits 16, 8 and 0 upwards. At 32 bits the top byte comes through
// unchanged; the other depths leave it zero.
uint32_t TPixelView::Read(int X, int Y) const {
  const uint8_t* R = Row(Y);
  switch (BitCount) {
    case 32: {
      uint32_t P;
      // Copied with memcpy because a row in caller memory need not be aligned for a 32-bit read.
      std::memcpy(&P, R + X * 4, 4);
      return P;
    }
    case 24: return uint32_t(R[X * 3]) | (uint32_t(R[X * 3 + 1]) << 8) | (uint32_t(R[X * 3 + 2]) << 16);
    case 16: {
      uint16_t W;
      std::memcpy(&W, R + X * 2, 2);
      return (FromMask(W, Masks[0]) << 16) | (FromMask(W, Masks[1]) << 8) | FromMask(W, Masks[2]);
    }
    case 8:
    case 4:
    case 1: {
      int I = BitCount == 8 ? R[X] : IndexAt(R, X, BitCount);
      // An index beyond the colour table reads as 0, so Colors is never accessed past ColorCount.
      return I < ColorCount ? FromQuad(Colors[I]) : 0;
    }
  }
  return 0;
}

// The reverse of Read. Formats with a colour table lose precision, as the closest entry is stored;
// an unsupported depth writes nothing.
void TPixelView::Write(int X, int Y, uint32_t Pixel) const {
  uint8_t* R = Row(Y);
  switch (BitCount) {
    case 32: std::memcpy(R + X * 4, &Pixel, 4); return;
    case 24:
      R[X * 3] = uint8_t(Pixel);
      R[X * 3 + 1] = uint8_t(Pixel >> 8);
      R[X * 3 + 2] = uint8_t(Pixel >> 16);
      return;
    case 16: {
      uint16_t W = uint16_t(ToMask((Pixel >> 16) & 0xFF, Masks[0]) | ToMask((Pixel >> 8) & 0xFF, Masks[1]) |
                            ToMask(Pixel & 0xFF, Masks[2]));
      std::memcpy(R + X * 2, &W, 2);
      return;
    }
    case 8: R[X] = uint8_t(NearestIndex(*this, Pixel)); return;
    case 4:
    case 1: SetIndexAt(R, X, BitCount, NearestIndex(*this, Pixel)); return;
  }
}

// Area is the destination, in surface coordinates, and each of its pixels is taken from (X - DX, Y
// - DY). Both ends are clipped to the surface first, so pixels whose source lies outside keep
// their old value.
void MoveSurfacePixels(TSurface& S, const TRegion& Area, int DX, int DY) {
  RECT B = RectIntersect(Area.Bounds(), RECT{0, 0, S.Width, S.Height});
  RECT From = RectIntersect(RectOffset(B, -DX, -DY), RECT{0, 0, S.Width, S.Height});
  if (RectEmpty(B) || RectEmpty(From)) return;
  // Only the source rectangle is kept aside, not the whole surface.
  int FW = From.right - From.left;
  // Source and destination usually overlap, so the source is copied aside; otherwise rows already
  // written would be read again as source.
  std::vector<uint32_t> Old(size_t(FW) * size_t(From.bottom - From.top));
  for (int Y = From.top; Y < From.bottom; ++Y)
    std::memcpy(Old.data() + size_t(Y - From.top) * FW, S.Pixels.data() + size_t(Y) * S.Width + From.left, size_t(FW) * 4);
  for (const RECT& R : Area.Rects()) {
    // Also clipped to the shifted source, which keeps the index into Old in range. With From.top =
    // 10 and DY = -10, destination row 0 reads row 0 + 10 - 10 = 0 of Old.
    RECT D = RectIntersect(RectIntersect(R, RECT{0, 0, S.Width, S.Height}), RectOffset(From, DX, DY));
    for (int Y = D.top; Y < D.bottom; ++Y)
      std::memcpy(S.Pixels.data() + size_t(Y) * S.Width + D.left,
                  Old.data() + size_t(Y - DY - From.top) * FW + (D.left - DX - From.left), size_t(D.right - D.left) * 4);
  }
  S.Dirty.Unite(Area);
}

// The view points into the surface's own pixels, so it is valid only until that storage is resized
// or freed.
TPixelView SurfaceView(TSurface& Surface) {
  TPixelView V;
  V.Top = reinterpret_cast<uint8_t*>(Surface.Pixels.data());
  V.Stride = ptrdiff_t(Surface.Width) * 4;
  V.Width = Surface.Width;
  V.Height = Surface.Height;
  return V;
}

TPixelView InfoView(const BITMAPINFO* Info, const void* Bits) {
  TPixelView V;
  const BITMAPINFOHEADER& H = Info->bmiHeader;
  V.Width = H.biWidth;
  V.Height = H.biHeight < 0 ? -H.biHeight : H.biHeight;
  V.BitCount = H.biBitCount;
  // Rows are padded to a multiple of four bytes: 3 pixels of 24 bits are 72 bits, which rounds up
  // to 12 bytes.
  ptrdiff_t Stride = ((ptrdiff_t(H.biWidth) * H.biBitCount + 31) / 32) * 4;
  uint8_t* Base = static_cast<uint8_t*>(const_cast<void*>(Bits));
  // A positive height means the bottom row is stored first. Top then points to the last stored row
  // and the stride is negative, so row 0 is the top of the picture either way.
  V.Top = H.biHeight < 0 ? Base : Base + (V.Height - 1) * Stride;
  V.Stride = H.biHeight < 0 ? Stride : -Stride;
  const uint8_t* After = reinterpret_cast<const uint8_t*>(Info) + H.biSize;
  if (H.biBitCount <= 8) {
    V.Colors = reinterpret_cast<const RGBQUAD*>(After);
    // A biClrUsed of zero stands for a full table, such as 256 entries at 8 bits.
    V.ColorCount = H.biClrUsed ? int(H.biClrUsed) : 1 << H.biBitCount;
  } else if (H.biCompression == BI_BITFIELDS) {
    // With BI_BITFIELDS, the red, green and blue masks sit right after the header, in the place a
    // colour table would take.
    std::memcpy(V.Masks, After, sizeof V.Masks);
  } else if (H.biBitCount == 16) {
    // 16-bit images without masks of their own use five bits per channel.
    V.Masks[0] = 0x7C00, V.Masks[1] = 0x03E0, V.Masks[2] = 0x001F;
  }
  return V;
}

// Handles row order as InfoView does. Pixels and colour table are borrowed from the bitmap, so the
// view must not outlive it or a change to Colors.
TPixelView TBitmapObject::View() {
  TPixelView V;
  V.Width = Width;
  V.Height = Height;
  V.BitCount = BitCount;
  V.Top = TopDown ? Bits : Bits + (Height - 1) * Stride;
  V.Stride = TopDown ? Stride : -Stride;
  V.Colors = Colors.data();
  V.ColorCount = int(Colors.size());
  std::memcpy(V.Masks, Masks, sizeof Masks);
  return V;
}

// COLORREF keeps red in the low byte and pixels keep blue there, so the two are swapped: 0x0000FF
// becomes 0xFF0000. The top byte is dropped.
uint32_t ColorToPixel(COLORREF Color) {
  return ((Color & 0xFF) << 16) | (Color & 0xFF00) | ((Color >> 16) & 0xFF);
}

COLORREF PixelToColor(uint32_t Pixel) {
  return ((Pixel >> 16) & 0xFF) | (Pixel & 0xFF00) | ((Pixel & 0xFF) << 16);
}
