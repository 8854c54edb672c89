// Block transfers between contexts and from caller memory: copy with raster operations,
// nearest-neighbour stretching and alpha blending. Every transfer is clipped to what the
// destination may draw and to the source's pixels.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/system/Gdi.h"

namespace {

// A source: its pixels, and what device position of the destination its (0, 0) meets.
struct TSource {
  // The pixels that get read. Detach may point this at Copy, so it is valid only while this object
  // keeps that vector unchanged.
  TPixelView View;
  std::vector<uint8_t> Copy; // a snapshot when source and destination share memory
};

// Compares the byte ranges of the two views. With a negative stride the last row has the lowest
// address, so the range starts there. The test is coarse: areas side by side in the same rows
// count as shared, which costs only a needless copy.
bool SameMemory(const TPixelView& A, const TPixelView& B) {
  auto Span = [](const TPixelView& V) {
    const uint8_t* First = V.Stride < 0 ? V.Row(V.Height - 1) : V.Top;
    return std::pair(First, First + std::abs(V.Stride) * V.Height);
  };
  auto [A0, A1] = Span(A);
  auto [B0, B1] = Span(B);
  return A0 < B1 && B0 < A1;
}

// Takes a private copy of the source when it overlaps the destination (scrolling).
void Detach(TSource& S, const TPixelView& Dest) {
  if (!S.View.Top || !SameMemory(S.View, Dest)) return;
  size_t RowBytes = size_t(std::abs(S.View.Stride));
  S.Copy.resize(RowBytes * size_t(S.View.Height));
  // Row follows the source's own direction, so the copy always ends up top-down. That is why the
  // stride set below is positive even when the source's was negative.
  for (int Y = 0; Y < S.View.Height; ++Y) std::memcpy(S.Copy.data() + RowBytes * size_t(Y), S.View.Row(Y), RowBytes);
  S.View.Top = S.Copy.data();
  S.View.Stride = ptrdiff_t(RowBytes);
}

constexpr DWORD DSTINVERT = 0x00550009;

// Works on whole pixel values, for example SRCINVERT of 0x00FF00FF over 0x000000FF gives
// 0x00FF0000. WHITENESS and DSTINVERT leave the top byte zero.
uint32_t ApplyRop(DWORD Rop, uint32_t Src, uint32_t Dst, uint32_t Pattern) {
  switch (Rop) {
    case SRCCOPY: return Src;
    case SRCPAINT: return Dst | Src;
    case SRCAND: return Dst & Src;
    case SRCINVERT: return Dst ^ Src;
    case BLACKNESS: return 0;
    case WHITENESS: return 0x00FFFFFF;
    case PATCOPY: return Pattern;
    case DSTINVERT: return ~Dst & 0x00FFFFFF;
  }
  // A code outside the list acts as a plain copy, and UsesSource likewise counts it as needing a
  // source.
  return Src;
}

// Must stay in step with ApplyRop: for codes named here BitBlt and PatBlt pass no source, and
// Transfer then feeds in 0 for it.
bool UsesSource(DWORD Rop) { return Rop != BLACKNESS && Rop != WHITENESS && Rop != PATCOPY && Rop != DSTINVERT; }

// A brush without a colour yields 0, so PATCOPY then writes zero pixels.
uint32_t PatternOf(TDCObject& D) {
  auto C = BrushColor(HBRUSH(D.S.Brush));
  return C ? ColorToPixel(*C) : 0;
}

// Copies the device rectangle Dest of D from the source positioned so that source pixel
// (SX, SY) lands on Dest's top-left.
void Transfer(TDCObject& D, RECT Dest, TSource* Src, int SX, int SY, DWORD Rop) {
  TPixelView T = D.Target();
  if (!T.Top) return;
  if (Src) {
    Detach(*Src, T);
    RECT Reach = RectOffset(Src->View.Bounds(), Dest.left - SX, Dest.top - SY);
    Dest = RectIntersect(Dest, Reach);
  }
  // Clipping happens once here, so the loops below need no test per pixel against the destination.
  TRegion Area = D.DrawRegion();
  Area.Intersect(Dest);
  uint32_t Pattern = PatternOf(D);
  // Whole rows can be moved as bytes only when no operation mixes in the destination and both
  // sides have the same depth of 24 or 32 bits. Everything else goes pixel by pixel through Read
  // and Write.
  bool Fast = Src && Rop == SRCCOPY && T.BitCount == Src->View.BitCount && T.BitCount >= 24;
  // Used only on the fast path, where it is 3 or 4; at depths below 8 it would be 0.
  int Bytes = T.BitCount / 8;
  for (const RECT& R : Area.Rects()) {
    int DX = SX - Dest.left, DY = SY - Dest.top;
    for (int Y = R.top; Y < R.bottom; ++Y) {
      if (Fast) {
        std::memmove(T.Row(Y) + R.left * Bytes, Src->View.Row(Y + DY) + (R.left + DX) * Bytes, size_t((R.right - R.left) * Bytes));
        continue;
      }
      for (int X = R.left; X < R.right; ++X) {
        uint32_t S = Src ? Src->View.Read(X + DX, Y + DY) : 0;
        T.Write(X, Y, ApplyRop(Rop, S, T.Read(X, Y), Pattern));
      }
    }
    D.Touched(R);
  }
}

// Nearest-neighbour stretch of source rectangle (SX, SY, SW, SH) onto device rectangle
// (X, Y, W, H); negative extents mirror.
void Stretch(TDCObject& D, int X, int Y, int W, int H, TSource& Src, int SX, int SY, int SW, int SH,
             DWORD Rop) {
  TPixelView T = D.Target();
  // Zero extents must leave here, because H and W are divisors below.
  if (!T.Top || W == 0 || H == 0 || SW == 0 || SH == 0) return;
  Detach(Src, T);
  // Puts the corners in order for mirrored extents: X = 10 with W = -4 covers columns 6 to 9.
  RECT Dest{std::min(X, X + W), std::min(Y, Y + H), std::max(X, X + W), std::max(Y, Y + H)};
  TRegion Area = D.DrawRegion();
  Area.Intersect(Dest);
  uint32_t Pattern = PatternOf(D);
  for (const RECT& R : Area.Rects()) {
    for (int V = R.top; V < R.bottom; ++V) {
      // Samples at the middle of the destination pixel. Growing 2 rows to 4 gives 0.25, 0.75, 1.25
      // and 1.75, so rows 0, 0, 1, 1. With negative extents the floor matters: SH = -4 onto H = 4
      // starts at -0.5, which must become -1 (the row just before SY), where a plain cast would
      // give 0.
      int Row = SY + int(std::floor((V - Y + 0.5) * SH / H));
      // Destination pixels whose sample falls outside the source keep their old value.
      if (Row < 0 || Row >= Src.View.Height) continue;
      for (int U = R.left; U < R.right; ++U) {
        int Col = SX + int(std::floor((U - X + 0.5) * SW / W));
        if (Col < 0 || Col >= Src.View.Width) continue;
        T.Write(U, V, ApplyRop(Rop, Src.View.Read(Col, Row), T.Read(U, V), Pattern));
      }
    }
    D.Touched(R);
  }
}

// Borrows the context's own pixels; a copy is made only if Detach later finds an overlap.
TSource SourceOf(TDCObject& S) { return TSource{S.Target(), {}}; }

// Adding 127 rounds to nearest: 127 gives 0 and 128 gives 1.
uint32_t Div255(uint32_t V) { return (V + 127) / 255; }

// Per channel: d = s·A/255 + d·(1 − a/255), where a is A, or with per-pixel alpha the
// (premultiplied) source alpha scaled by A; each product rounded to nearest.
uint32_t BlendPixel(uint32_t S, uint32_t D, uint32_t A, bool PerPixel) {
  uint32_t Out = 0;
  // The constant alpha also scales the pixel's own: 255 with A = 128 gives 128. In the full
  // formula, a premultiplied 128 with alpha 128 and A = 255 over 255 gives 128 + 127 = 255.
  uint32_t SA = PerPixel ? Div255(((S >> 24) & 0xFF) * A) : A;
  for (int Shift = 0; Shift < 32; Shift += 8) {
    uint32_t Sc = (S >> Shift) & 0xFF;
    uint32_t Dc = (D >> Shift) & 0xFF;
    uint32_t C = Div255(Sc * A) + Div255(Dc * (255 - SA));
    // The clamp keeps a channel from carrying into the next one, as when a colour exceeds its
    // alpha: 255 with alpha 0 over 255 sums to 510.
    Out |= std::min<uint32_t>(C, 255) << Shift;
  }
  return Out;
}

} // namespace

BOOL BitBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int SX, int SY, DWORD Rop) {
  auto D = DCObject(Dest);
  if (!D) return FALSE;
  RECT R = D->ToDevice(RECT{X, Y, X + Width, Y + Height});
  // Decided before Source is looked up, so these operations accept a null source context.
  if (!UsesSource(Rop)) {
    Transfer(*D, R, nullptr, 0, 0, Rop);
    return TRUE;
  }
  auto S = DCObject(Source);
  if (!S) return FALSE;
  TSource Src = SourceOf(*S);
  POINT SP = S->ToDevice(SX, SY);
  Transfer(*D, R, &Src, SP.x, SP.y, Rop);
  return TRUE;
}

BOOL PatBlt(HDC DC, int X, int Y, int Width, int Height, DWORD Rop) {
  auto D = DCObject(DC);
  if (!D || UsesSource(Rop)) return FALSE;
  Transfer(*D, D->ToDevice(RECT{X, Y, X + Width, Y + Height}), nullptr, 0, 0, Rop);
  return TRUE;
}

BOOL StretchBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int SX, int SY, int SWidth,
                int SHeight, DWORD Rop) {
  auto D = DCObject(Dest);
  auto S = DCObject(Source);
  if (!D || !S) return FALSE;
  TSource Src = SourceOf(*S);
  POINT DP = D->ToDevice(X, Y), SP = S->ToDevice(SX, SY);
  // Only the origins were converted; the extents go on with their signs, which Stretch needs for
  // mirroring.
  Stretch(*D, DP.x, DP.y, Width, Height, Src, SP.x, SP.y, SWidth, SHeight, Rop);
  return TRUE;
}

int SetDIBitsToDevice(HDC Dest, int X, int Y, DWORD Width, DWORD Height, int SX, int SY, UINT StartScan,
                      UINT Lines, const void* Bits, const BITMAPINFO* Info, UINT) {
  auto D = DCObject(Dest);
  if (!D || !Bits || !Info || Lines == 0) return 0;
  // A view of the band of rows the caller gave.
  BITMAPINFOHEADER Band = Info->bmiHeader;
  bool TopDown = Band.biHeight < 0;
  Band.biHeight = TopDown ? -LONG(Lines) : LONG(Lines);
  // The 12 extra bytes hold the three colour masks that follow the header with BI_BITFIELDS.
  std::vector<uint8_t> Header(Band.biSize + 12);
  std::memcpy(Header.data(), Info, Band.biSize + (Band.biCompression == BI_BITFIELDS ? 12 : 0));
  // Must come after the copy above: it replaces the caller's height with the band's and leaves the
  // masks in place.
  std::memcpy(Header.data(), &Band, sizeof Band);
  TSource Src{InfoView(reinterpret_cast<const BITMAPINFO*>(Header.data()), Bits), {}};
  // The colour table stays the caller's.
  if (Src.View.BitCount <= 8) Src.View.Colors = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(Info) + Band.biSize);
  int TopRow = TopDown ? SY - int(StartScan) : int(StartScan + Lines) - SY - int(Height);
  RECT R = D->ToDevice(RECT{X, Y, X + int(Width), Y + int(Height)});
  Transfer(*D, R, &Src, SX, TopRow, SRCCOPY);
  return int(Lines);
}

int StretchDIBits(HDC Dest, int X, int Y, int Width, int Height, int SX, int SY, int SWidth, int SHeight,
                  const void* Bits, const BITMAPINFO* Info, UINT, DWORD Rop) {
  auto D = DCObject(Dest);
  if (!D || !Bits || !Info) return 0;
  TSource Src{InfoView(Info, Bits), {}};
  bool TopDown = Info->bmiHeader.biHeight < 0;
  // The same turn from bottom to top: in an image 100 high, SY = 10 with SHeight = 20 starts at
  // row 70.
  int TopRow = TopDown ? SY : Src.View.Height - SY - SHeight;
  POINT DP = D->ToDevice(X, Y);
  Stretch(*D, DP.x, DP.y, Width, Height, Src, SX, TopRow, SWidth, SHeight, Rop);
  return std::abs(Height);
}

BOOL AlphaBlend(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int SX, int SY, int SWidth,
                int SHeight, BLENDFUNCTION Blend) {
  auto D = DCObject(Dest);
  auto S = DCObject(Source);
  // Unlike Stretch, this refuses zero and negative extents, so the integer divisions below never
  // see a zero divisor or a negative offset.
  if (!D || !S || Width <= 0 || Height <= 0 || SWidth <= 0 || SHeight <= 0) return FALSE;
  TPixelView T = D->Target();
  TSource Src = SourceOf(*S);
  if (!T.Top || !Src.View.Top) return FALSE;
  Detach(Src, T);
  // Source alpha counts only at 32 bits; at other depths the constant alpha alone decides.
  bool PerPixel = (Blend.AlphaFormat & AC_SRC_ALPHA) && Src.View.BitCount == 32;
  uint32_t A = Blend.SourceConstantAlpha;
  POINT DP = D->ToDevice(X, Y), SP = S->ToDevice(SX, SY);
  TRegion Area = D->DrawRegion();
  Area.Intersect(RECT{DP.x, DP.y, DP.x + Width, DP.y + Height});
  for (const RECT& R : Area.Rects()) {
    for (int V = R.top; V < R.bottom; ++V) {
      // Samples at the pixel's leading edge, not its middle: shrinking 4 rows to 2 takes rows 0
      // and 2, where Stretch takes 1 and 3.
      int Row = SP.y + (V - DP.y) * SHeight / Height;
      if (Row < 0 || Row >= Src.View.Height) continue;
      for (int U = R.left; U < R.right; ++U) {
        int Col = SP.x + (U - DP.x) * SWidth / Width;
        if (Col < 0 || Col >= Src.View.Width) continue;
        uint32_t Sp = Src.View.Read(Col, Row);
        T.Write(U, V, BlendPixel(Sp, T.Read(U, V), A, PerPixel));
      }
    }
    D->Touched(R);
  }
  return TRUE;
}
