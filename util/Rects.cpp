/*
 * Intersects, scales and snaps rectangles, writing the results into the caller's variables.
 * Snapping tries pairs of edges through helpers that share one limit and one shift per axis. Each
 * accepted move lowers the limit, so a later edge or target must be at least as near to replace
 * it.
 */
#include "util/Rects.h"

#include <algorithm>
#include <cstdlib>

bool IntersectWith(TRect& R, const TRect& With) {
  R.Left = std::max(R.Left, With.Left);
  R.Top = std::max(R.Top, With.Top);
  R.Right = std::min(R.Right, With.Right);
  R.Bottom = std::min(R.Bottom, With.Bottom);
  bool Any = true;
  // Each axis collapses by itself: 0..10 cut with 20..30 gives Left 20 and Right 10, so Right
  // becomes 20.
  if (R.Right <= R.Left) {
    R.Right = R.Left;
    Any = false;
  }
  if (R.Bottom <= R.Top) {
    R.Bottom = R.Top;
    Any = false;
  }
  return Any;
}

void ScaleRect(TRect& R, int32_t Num, int32_t Den) {
  if (Den == 0) return;
  // The product needs 64 bits: 100000 x 30000 / 40000 gives 75000, but passes through 3000000000.
  auto S = [&](int32_t V) { return int32_t(int64_t(V) * Num / Den); };
  R = TRect(S(R.Left), S(R.Top), S(R.Right), S(R.Bottom));
}

namespace {

// Takes the move From -> To when it is no longer than Limit, which then shrinks to it.
bool TakeNearer(int32_t From, int32_t To, int32_t& Limit, int32_t& Shift) {
  int64_t D = std::llabs(int64_t(To) - From);
  if (D > Limit) return false;
  Limit = int32_t(D);
  Shift = To - From;
  return true;
}

// Outer edges of one axis (low to the target's high, high to the target's low).
bool SnapOuter(int32_t Lo, int32_t Hi, int32_t TLo, int32_t THi, int32_t& Limit, int32_t& Shift) {
  // Both calls must run, as the second edge may be nearer; joining them with || would skip it
  // after a hit.
  bool A = TakeNearer(Lo, THi, Limit, Shift);
  bool B = TakeNearer(Hi, TLo, Limit, Shift);
  return A || B;
}

// Same-side edges of one axis.
bool SnapInner(int32_t Lo, int32_t Hi, int32_t TLo, int32_t THi, int32_t& Limit, int32_t& Shift) {
  bool A = TakeNearer(Lo, TLo, Limit, Shift);
  bool B = TakeNearer(Hi, THi, Limit, Shift);
  return A || B;
}

} // namespace

bool SnapRect(const TRect& Moving, TRect& Snapped, const TRect& Target, int32_t& DX, int32_t& DY) {
  const TRect& M = Moving;
  const TRect& T = Target;
  if (int64_t(M.Right) < int64_t(T.Left) - DX || int64_t(M.Left) > int64_t(T.Right) + DX ||
      int64_t(M.Bottom) < int64_t(T.Top) - DY || int64_t(M.Top) > int64_t(T.Bottom) + DY)
    return false;
  int32_t ShiftX = 0, ShiftY = 0;
  bool SnapX = SnapOuter(M.Left, M.Right, T.Left, T.Right, DX, ShiftX);
  // With X 103..203 against 0..100 and DX 10, ShiftX becomes -3 and DX 3; only after such a hit
  // are tops and bottoms aligned.
  bool SnapY = SnapX && SnapInner(M.Top, M.Bottom, T.Top, T.Bottom, DY, ShiftY);
  if (SnapOuter(M.Top, M.Bottom, T.Top, T.Bottom, DY, ShiftY)) {
    SnapY = true;
    // SnapInner stands before || so that it runs even when SnapX is already true.
    SnapX = SnapInner(M.Left, M.Right, T.Left, T.Right, DX, ShiftX) || SnapX;
  }
  if (SnapX) {
    Snapped.Left = M.Left + ShiftX;
    Snapped.Right = M.Right + ShiftX;
  }
  if (SnapY) {
    Snapped.Top = M.Top + ShiftY;
    Snapped.Bottom = M.Bottom + ShiftY;
  }
  return SnapY;
}
