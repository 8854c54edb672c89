// Region objects.
#include <algorithm>
#include <cstring>

#include "platform/system/Gdi.h"

// Equal corners on either axis still give a handle, to an empty region.
HRGN CreateRectRgn(int Left, int Top, int Right, int Bottom) {
  // Reversed corners are put in order, as callers expect.
  RECT R{std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right), std::max(Top, Bottom)};
  return NewRegionHandle(TRegion(R));
}

HRGN CreateRectRgnIndirect(const RECT* Rect) {
  return Rect ? CreateRectRgn(Rect->left, Rect->top, Rect->right, Rect->bottom) : nullptr;
}

// Replaces the content of the existing object, so the handle stays the same. Corners are ordered
// as in CreateRectRgn.
BOOL SetRectRgn(HRGN Region, int Left, int Top, int Right, int Bottom) {
  auto R = RegionObject(Region);
  if (!R) return FALSE;
  R->Region.SetRect(RECT{std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right), std::max(Top, Bottom)});
  return TRUE;
}

// Dest must already be a region, and its old content is replaced. It may also be one of the
// sources, because the combined region is complete before it is assigned. On ERROR, Dest is
// unchanged.
int CombineRgn(HRGN Dest, HRGN Source1, HRGN Source2, int Mode) {
  auto D = RegionObject(Dest);
  auto A = RegionObject(Source1);
  if (!D || !A) return ERROR;
  // Copying needs only the first source, so it is handled before Source2 is looked up and a null
  // there is accepted.
  if (Mode == RGN_COPY) {
    D->Region = A->Region;
    return D->Region.Complexity();
  }
  auto B = RegionObject(Source2);
  // The range check keeps the table index valid: the modes RGN_AND to RGN_DIFF are 1 to 4 and map
  // to entries 0 to 3.
  if (!B || Mode < RGN_AND || Mode > RGN_DIFF) return ERROR;
  static const TRegion::TOp Ops[] = {TRegion::opAnd, TRegion::opOr, TRegion::opXor, TRegion::opDiff};
  D->Region = TRegion::Combine(A->Region, B->Region, Ops[Mode - 1]);
  return D->Region.Complexity();
}

int OffsetRgn(HRGN Region, int DX, int DY) {
  auto R = RegionObject(Region);
  if (!R) return ERROR;
  R->Region.Offset(DX, DY);
  return R->Region.Complexity();
}

// An empty region gives an all-zero box and NULLREGION, which differs from ERROR for a bad handle.
int GetRgnBox(HRGN Region, RECT* Rect) {
  auto R = RegionObject(Region);
  if (!R || !Rect) return ERROR;
  *Rect = R->Region.Bounds();
  return R->Region.Complexity();
}

// Two empty regions are equal, but a bad handle equals nothing, not even itself.
BOOL EqualRgn(HRGN A, HRGN B) {
  auto RA = RegionObject(A), RB = RegionObject(B);
  return RA && RB && RA->Region == RB->Region;
}

BOOL PtInRegion(HRGN Region, int X, int Y) {
  auto R = RegionObject(Region);
  return R && R->Region.Contains(X, Y);
}

// At least one pixel must be shared; a rectangle that merely touches the region's edge does not
// count.
BOOL RectInRegion(HRGN Region, const RECT* Rect) {
  auto R = RegionObject(Region);
  return R && Rect && R->Region.Meets(*Rect);
}

// Meant to be called twice: without a buffer, or with one too small, it writes nothing and returns
// the size needed. A caller therefore has to compare the result with Size to know whether data was
// written.
DWORD GetRegionData(HRGN Region, DWORD Size, RGNDATA* Data) {
  auto R = RegionObject(Region);
  if (!R) return 0;
  const auto& Rects = R->Region.Rects();
  DWORD Need = DWORD(sizeof(RGNDATAHEADER) + Rects.size() * sizeof(RECT));
  if (!Data || Size < Need) return Need;
  RGNDATAHEADER H;
  H.nCount = DWORD(Rects.size());
  H.nRgnSize = DWORD(Rects.size() * sizeof(RECT));
  H.rcBound = R->Region.Bounds();
  std::memcpy(&Data->rdh, &H, sizeof H);
  if (!Rects.empty()) std::memcpy(Data->Buffer, Rects.data(), Rects.size() * sizeof(RECT));
  return Need;
}

HRGN ExtCreateRegion(const void*, DWORD Size, const RGNDATA* Data) {
  // The header has to fit before nCount can be read, and only then can the size of the rectangle
  // list be checked.
  if (!Data || Size < sizeof(RGNDATAHEADER)) return nullptr;
  DWORD Count = Data->rdh.nCount;
  if (Size < sizeof(RGNDATAHEADER) + Count * sizeof(RECT)) return nullptr;
  std::vector<RECT> Rects(Count);
  if (Count) std::memcpy(Rects.data(), Data->Buffer, Count * sizeof(RECT));
  // FromRects rebuilds the bands, so the caller's rectangles may overlap or come in any order. A
  // count of zero gives a handle to an empty region.
  return NewRegionHandle(TRegion::FromRects(Rects.data(), Rects.size()));
}
