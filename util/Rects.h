// Rectangle and point helpers on the class library's TRect (left, top, right, bottom;
// half-open) and TPoint.
#pragma once

#include <cstdint>

#include "platform/vcl/Types.h"

inline void SetRect(TRect& R, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  R = TRect(Left, Top, Right, Bottom);
}
inline void ZeroRect(TRect& R) { R = TRect(); }
inline void SetPoint(TPoint& P, int32_t X, int32_t Y) { P = TPoint(X, Y); }
inline void ZeroPoint(TPoint& P) { P = TPoint(); }

// Strict on every edge: rectangles that only touch do not overlap.
inline bool RectsOverlap(const TRect& A, const TRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}
// Left and top inclusive, right and bottom exclusive.
inline bool PtInRect(const TRect& R, TPoint P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}
inline bool PtInRect(const TRect& R, int32_t X, int32_t Y) { return PtInRect(R, TPoint(X, Y)); }
inline bool IsEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

// R := R and With; an empty result collapses to Right = Left, Bottom = Top.
// Returns whether the result is not empty.
bool IntersectWith(TRect& R, const TRect& With);
inline void OffsetRect(TRect& R, int32_t DX, int32_t DY) {
  R.Left += DX; R.Right += DX; R.Top += DY; R.Bottom += DY;
}
inline void InflateRect(TRect& R, int32_t DX, int32_t DY) {
  R.Left -= DX; R.Right += DX; R.Top -= DY; R.Bottom += DY;
}
inline void InflateAll(TRect& R, int32_t D) { InflateRect(R, D, D); }
// Left <-> Top and Right <-> Bottom (a horizontal layout turned vertical).
inline void SwapPairs(TRect& R) {
  R = TRect(R.Top, R.Left, R.Bottom, R.Right);
}
// Each value x Num / Den, truncated toward zero; unchanged when Den is 0.
void ScaleRect(TRect& R, int32_t Num, int32_t Den);

// Window snapping. When Moving comes within DX horizontally and DY vertically of Target,
// Snapped becomes Moving shifted so that its edges meet the nearer edges of Target (outer
// edge to outer edge first, then the same-side edges along the other axis), and DX, DY
// shrink to the distances used, so that later targets snap only when nearer. Snapped keeps
// its value on an axis that does not snap. Returns whether it snapped vertically.
bool SnapRect(const TRect& Moving, TRect& Snapped, const TRect& Target, int32_t& DX, int32_t& DY);
