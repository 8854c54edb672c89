// Pixels, rectangle fills, frames, lines and rectangles through a context.
#include <algorithm>
#include <cstdlib>

#include "platform/system/Gdi.h"

namespace {

// Fills a device rectangle, clipped, with a pixel value.
void Fill(TDCObject& D, const RECT& Device, uint32_t Pixel) {
  // A null Top means there is nothing to draw on. Clipping to DrawRegion first keeps the writes
  // below within what the context may draw, and each finished rectangle is reported so a window
  // surface gets presented.
  TPixelView T = D.Target();
  if (!T.Top) return;
  TRegion Area = D.DrawRegion();
  Area.Intersect(Device);
  for (const RECT& R : Area.Rects()) {
    for (int Y = R.top; Y < R.bottom; ++Y)
      for (int X = R.left; X < R.right; ++X) T.Write(X, Y, Pixel);
    D.Touched(R);
  }
}

void FillLogical(TDCObject& D, const RECT& Logical, uint32_t Pixel) { Fill(D, D.ToDevice(Logical), Pixel); }

// The pen's square stamp at a logical point.
void Stamp(TDCObject& D, int X, int Y, int Width, uint32_t Pixel) {
  // An odd width is centred on the point. An even one has its extra pixel to the right and below:
  // width 3 at X = 10 covers 9 to 11, width 4 covers 9 to 12.
  int H = (Width - 1) / 2;
  FillLogical(D, RECT{X - H, Y - H, X - H + Width, Y - H + Width}, Pixel);
}

} // namespace

COLORREF SetPixel(HDC DC, int X, int Y, COLORREF Color) {
  auto D = DCObject(DC);
  if (!D) return CLR_INVALID;
  POINT P = D->ToDevice(X, Y);
  // A clipped pixel reports CLR_INVALID, which lets the caller tell it from a pixel that was set.
  if (!D->DrawRegion().Contains(P.x, P.y)) return CLR_INVALID;
  Fill(*D, RECT{P.x, P.y, P.x + 1, P.y + 1}, ColorToPixel(Color));
  return Color & 0xFFFFFF;
}

COLORREF GetPixel(HDC DC, int X, int Y) {
  auto D = DCObject(DC);
  if (!D) return CLR_INVALID;
  POINT P = D->ToDevice(X, Y);
  TPixelView T = D->Target();
  if (!T.Top || !D->DrawRegion().Contains(P.x, P.y)) return CLR_INVALID;
  return PixelToColor(T.Read(P.x, P.y));
}

int FillRect(HDC DC, const RECT* Rect, HBRUSH Brush) {
  auto D = DCObject(DC);
  auto C = BrushColor(Brush);
  if (!D || !Rect) return 0;
  // A null brush paints nothing but still counts as success. Small system colour values are
  // accepted as brushes through BrushColor.
  if (C) FillLogical(*D, *Rect, ColorToPixel(*C));
  return 1;
}

int FrameRect(HDC DC, const RECT* Rect, HBRUSH Brush) {
  auto D = DCObject(DC);
  auto C = BrushColor(Brush);
  if (!D || !Rect) return 0;
  if (!C || RectEmpty(*Rect)) return 1;
  const RECT& R = *Rect;
  uint32_t P = ColorToPixel(*C);
  // The top and bottom strips take the corners and the sides fit between them, so no pixel is
  // filled twice. For a 10 × 10 frame the strips are rows 0 and 9 and the sides run from row 1 to
  // 8.
  FillLogical(*D, RECT{R.left, R.top, R.right, R.top + 1}, P);
  FillLogical(*D, RECT{R.left, R.bottom - 1, R.right, R.bottom}, P);
  FillLogical(*D, RECT{R.left, R.top + 1, R.left + 1, R.bottom - 1}, P);
  FillLogical(*D, RECT{R.right - 1, R.top + 1, R.right, R.bottom - 1}, P);
  return 1;
}

BOOL FillRgn(HDC DC, HRGN Region, HBRUSH Brush) {
  auto D = DCObject(DC);
  auto R = RegionObject(Region);
  auto C = BrushColor(Brush);
  if (!D || !R) return FALSE;
  if (C)
    for (const RECT& Part : R->Region.Rects()) FillLogical(*D, Part, ColorToPixel(*C));
  return TRUE;
}

BOOL MoveToEx(HDC DC, int X, int Y, POINT* Old) {
  auto D = DCObject(DC);
  if (!D) return FALSE;
  if (Old) *Old = D->S.Position;
  D->S.Position = {X, Y};
  return TRUE;
}

BOOL LineTo(HDC DC, int X, int Y) {
  auto D = DCObject(DC);
  if (!D) return FALSE;
  auto Pen = PenObject(D->S.Pen);
  POINT From = D->S.Position;
  // The position moves before the pen is checked, so a null pen still advances it for the next
  // line.
  D->S.Position = {X, Y};
  if (!Pen || Pen->Style == PS_NULL) return TRUE;
  uint32_t P = ColorToPixel(Pen->Color);
  // Bresenham, the last point left out.
  int DX = std::abs(X - From.x), DY = -std::abs(Y - From.y);
  int SX = From.x < X ? 1 : -1, SY = From.y < Y ? 1 : -1, Err = DX + DY;
  int CX = From.x, CY = From.y;
  // Leaving out the end point keeps joined lines from stamping the joint twice. From (0, 0) to (3,
  // 1) the stamps fall on (0, 0), (1, 0) and (2, 1).
  while (CX != X || CY != Y) {
    Stamp(*D, CX, CY, Pen->Width, P);
    // Held in a variable because the first test may change Err while both must judge the same
    // error.
    int E2 = 2 * Err;
    if (E2 >= DY) Err += DY, CX += SX;
    if (E2 <= DX) Err += DX, CY += SY;
  }
  return TRUE;
}

BOOL Rectangle(HDC DC, int Left, int Top, int Right, int Bottom) {
  auto D = DCObject(DC);
  if (!D) return FALSE;
  auto Pen = PenObject(D->S.Pen);
  // Without a visible pen W is 0 and the brush covers the whole rectangle. With a pen 2 wide, a
  // rectangle from 0 to 10 is filled from 2 to 8 and the four border strips lie inside the given
  // edges.
  int W = Pen && Pen->Style != PS_NULL ? Pen->Width : 0;
  if (auto C = BrushColor(HBRUSH(D->S.Brush))) FillLogical(*D, RECT{Left + W, Top + W, Right - W, Bottom - W}, ColorToPixel(*C));
  if (W) {
    uint32_t P = ColorToPixel(Pen->Color);
    FillLogical(*D, RECT{Left, Top, Right, Top + W}, P);
    FillLogical(*D, RECT{Left, Bottom - W, Right, Bottom}, P);
    FillLogical(*D, RECT{Left, Top + W, Left + W, Bottom - W}, P);
    FillLogical(*D, RECT{Right - W, Top + W, Right, Bottom - W}, P);
  }
  return TRUE;
}
