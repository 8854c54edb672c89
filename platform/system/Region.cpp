/*
 * Computes unions, intersections and differences of pixel areas by a sweep in two directions.
 * Combine cuts both operands into horizontal strips at every top and bottom edge; SpansAt fetches
 * each operand's x ranges for a strip, CombineSpans merges them under the chosen operation, and
 * AppendBand adds the result. Because touching spans are joined and equal bands are merged on the
 * way, the output is canonical again and can feed the next call. The rectangle helpers treat right
 * and bottom edges as exclusive, and the sweep relies on that.
 */
#include "platform/system/Region.h"

#include <algorithm>

#include "platform/system/WinGdi.h"

namespace {

// A half-open range of columns: L belongs to it, R does not.
struct TSpan {
  LONG L, R;
  bool operator==(const TSpan&) const = default;
};

using TSpans = std::vector<TSpan>;

// The spans of the band of Rects that covers row Y (empty when none). Rects are canonical,
// so a band is a run of rectangles with the same top.
TSpans SpansAt(const std::vector<RECT>& Rects, size_t& Cursor, LONG Y) {
  while (Cursor < Rects.size() && Rects[Cursor].bottom <= Y) ++Cursor;
  TSpans Out;
  // Cursor only moves forward, so rows must be asked for in ascending order, with one cursor for
  // each list. A row in the gap between two bands gives no spans.
  if (Cursor >= Rects.size() || Rects[Cursor].top > Y) return Out;
  for (size_t I = Cursor; I < Rects.size() && Rects[I].top == Rects[Cursor].top; ++I)
    Out.push_back({Rects[I].left, Rects[I].right});
  return Out;
}

bool Keep(bool InA, bool InB, TRegion::TOp Op) {
  switch (Op) {
    case TRegion::opAnd: return InA && InB;
    case TRegion::opOr: return InA || InB;
    case TRegion::opXor: return InA != InB;
    case TRegion::opDiff: return InA && !InB;
  }
  return false;
}

// Sweeps the x boundaries of both span lists and keeps what the operation keeps.
TSpans CombineSpans(const TSpans& A, const TSpans& B, TRegion::TOp Op) {
  // Between two neighbouring boundaries nothing starts or ends, so testing the left end X0 decides
  // the whole piece.
  std::vector<LONG> Xs;
  for (auto& S : A) { Xs.push_back(S.L); Xs.push_back(S.R); }
  for (auto& S : B) { Xs.push_back(S.L); Xs.push_back(S.R); }
  std::sort(Xs.begin(), Xs.end());
  Xs.erase(std::unique(Xs.begin(), Xs.end()), Xs.end());
  TSpans Out;
  size_t IA = 0, IB = 0;
  // For A = 0..10 and B = 5..15 the boundaries are 0, 5, 10 and 15. opDiff keeps 0..5, opXor keeps
  // 0..5 and 10..15, and opOr keeps all three pieces, which are joined into 0..15.
  for (size_t I = 0; I + 1 < Xs.size(); ++I) {
    LONG X0 = Xs[I], X1 = Xs[I + 1];
    while (IA < A.size() && A[IA].R <= X0) ++IA;
    while (IB < B.size() && B[IB].R <= X0) ++IB;
    bool InA = IA < A.size() && A[IA].L <= X0;
    bool InB = IB < B.size() && B[IB].L <= X0;
    if (!Keep(InA, InB, Op)) continue;
    // Extending the previous span when it touches keeps spans apart, as the canonical form
    // demands.
    if (!Out.empty() && Out.back().R == X0) Out.back().R = X1;
    else Out.push_back({X0, X1});
  }
  return Out;
}

void AppendBand(std::vector<RECT>& Out, size_t& LastBandStart, LONG Y0, LONG Y1, const TSpans& Spans) {
  // An empty strip leaves a gap. The next band then starts below the previous bottom, so the test
  // for touching fails and the two are not merged across the gap.
  if (Spans.empty()) return;
  // Merge with the band above when it touches and has the same spans.
  size_t Count = Out.size() - LastBandStart;
  if (Count == Spans.size() && Count > 0 && Out[LastBandStart].bottom == Y0) {
    bool Same = true;
    for (size_t I = 0; I < Count && Same; ++I)
      Same = Out[LastBandStart + I].left == Spans[I].L && Out[LastBandStart + I].right == Spans[I].R;
    if (Same) {
      // The whole band is stretched down together, since its rectangles must share one top and one
      // bottom.
      for (size_t I = 0; I < Count; ++I) Out[LastBandStart + I].bottom = Y1;
      return;
    }
  }
  LastBandStart = Out.size();
  for (auto& S : Spans) Out.push_back({S.L, Y0, S.R, Y1});
}

} // namespace

// Reversed edges count as empty too, not only zero width or height.
bool RectEmpty(const RECT& R) { return R.right <= R.left || R.bottom <= R.top; }

RECT RectIntersect(const RECT& A, const RECT& B) {
  RECT R{std::max(A.left, B.left), std::max(A.top, B.top), std::min(A.right, B.right), std::min(A.bottom, B.bottom)};
  // Every empty result becomes the all-zero rectangle, so callers may subtract its edges without
  // getting negative sizes.
  return RectEmpty(R) ? RECT{} : R;
}

RECT RectOffset(const RECT& R, int DX, int DY) {
  return {R.left + DX, R.top + DY, R.right + DX, R.bottom + DY};
}

bool PtInside(const RECT& R, POINT P) { return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom; }

TRegion::TRegion(const RECT& R) { SetRect(R); }

void TRegion::SetRect(const RECT& R) {
  FRects.clear();
  if (!RectEmpty(R)) FRects.push_back(R);
}

RECT TRegion::Bounds() const {
  if (FRects.empty()) return {};
  RECT B = FRects.front();
  // Bands run from top to bottom, so the first rectangle has the top and the last one the bottom.
  // Only left and right need a search.
  B.bottom = FRects.back().bottom;
  for (auto& R : FRects) {
    B.left = std::min(B.left, R.left);
    B.right = std::max(B.right, R.right);
  }
  return B;
}

int TRegion::Complexity() const {
  if (FRects.empty()) return NULLREGION;
  return FRects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void TRegion::Offset(int DX, int DY) {
  for (auto& R : FRects) R = RectOffset(R, DX, DY);
}

bool TRegion::Contains(int X, int Y) const {
  for (auto& R : FRects) {
    // Tops never decrease along the list, so no later rectangle can contain this row.
    if (R.top > Y) break;
    if (Y < R.bottom && X >= R.left && X < R.right) return true;
  }
  return false;
}

bool TRegion::Meets(const RECT& Test) const {
  if (RectEmpty(Test)) return false;
  for (auto& R : FRects) {
    if (R.top >= Test.bottom) break;
    if (!RectEmpty(RectIntersect(R, Test))) return true;
  }
  return false;
}

bool TRegion::operator==(const TRegion& Other) const {
  if (FRects.size() != Other.FRects.size()) return false;
  for (size_t I = 0; I < FRects.size(); ++I) {
    const RECT &A = FRects[I], &B = Other.FRects[I];
    if (A.left != B.left || A.top != B.top || A.right != B.right || A.bottom != B.bottom) return false;
  }
  return true;
}

// The result is built in a separate region, which is why Unite, Intersect and Subtract can pass
// *this as an operand and then assign to it. Rows 0..10 and 5..15 give the strips 0..5, 5..10 and
// 10..15.
TRegion TRegion::Combine(const TRegion& A, const TRegion& B, TOp Op) {
  std::vector<LONG> Ys;
  for (auto& R : A.FRects) { Ys.push_back(R.top); Ys.push_back(R.bottom); }
  for (auto& R : B.FRects) { Ys.push_back(R.top); Ys.push_back(R.bottom); }
  std::sort(Ys.begin(), Ys.end());
  Ys.erase(std::unique(Ys.begin(), Ys.end()), Ys.end());
  TRegion Out;
  size_t CA = 0, CB = 0, LastBand = 0;
  for (size_t I = 0; I + 1 < Ys.size(); ++I) {
    TSpans SA = SpansAt(A.FRects, CA, Ys[I]);
    TSpans SB = SpansAt(B.FRects, CB, Ys[I]);
    AppendBand(Out.FRects, LastBand, Ys[I], Ys[I + 1], CombineSpans(SA, SB, Op));
  }
  return Out;
}

// Adds the rectangles one at a time, so order and overlap do not matter and empty ones add
// nothing.
TRegion TRegion::FromRects(const RECT* Rects, size_t Count) {
  TRegion Out;
  for (size_t I = 0; I < Count; ++I) Out.Unite(Rects[I]);
  return Out;
}
