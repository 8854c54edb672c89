// A region: a set of pixels kept as non-overlapping rectangles in bands from top to bottom
// (each band one row range; spans within it sorted, apart and not touching; equal
// neighbouring bands merged). The canonical form makes equality a plain comparison.
#pragma once

#include <vector>

#include "platform/system/WinTypes.h"

class TRegion {
public:
  enum TOp { opAnd, opOr, opXor, opDiff };

  TRegion() = default;
  explicit TRegion(const RECT& R);

  bool IsEmpty() const { return FRects.empty(); }
  const std::vector<RECT>& Rects() const { return FRects; }
  // Bounding box; all zero when empty.
  RECT Bounds() const;
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Complexity() const;

  void Clear() { FRects.clear(); }
  void SetRect(const RECT& R);
  void Offset(int DX, int DY);
  bool Contains(int X, int Y) const;
  // Whether any pixel of R is in the region.
  bool Meets(const RECT& R) const;
  bool operator==(const TRegion& Other) const;

  static TRegion Combine(const TRegion& A, const TRegion& B, TOp Op);
  void Unite(const TRegion& B) { *this = Combine(*this, B, opOr); }
  void Intersect(const TRegion& B) { *this = Combine(*this, B, opAnd); }
  void Subtract(const TRegion& B) { *this = Combine(*this, B, opDiff); }
  void Unite(const RECT& R) { Unite(TRegion(R)); }
  void Intersect(const RECT& R) { Intersect(TRegion(R)); }
  void Subtract(const RECT& R) { Subtract(TRegion(R)); }

  // Builds a region from any rectangles (overlaps allowed).
  static TRegion FromRects(const RECT* Rects, size_t Count);

private:
  std::vector<RECT> FRects;
};

bool RectEmpty(const RECT& R);
RECT RectIntersect(const RECT& A, const RECT& B);
RECT RectOffset(const RECT& R, int DX, int DY);
bool PtInside(const RECT& R, POINT P);
