// Basic value types of the class library: points, rectangles, sizes and small sets.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>

using String = std::string; // UTF-8 throughout

// Arithmetic is per axis, with no overflow check. Subtracting a control's corner turns a position
// in its parent into a local one: (35, 50) - (30, 40) = (5, 10).
struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  constexpr TPoint() = default;
  constexpr TPoint(int32_t AX, int32_t AY) : X(AX), Y(AY) {}
  constexpr bool operator==(const TPoint&) const = default;
  constexpr TPoint operator+(const TPoint& P) const { return {X + P.X, Y + P.Y}; }
  constexpr TPoint operator-(const TPoint& P) const { return {X - P.X, Y - P.Y}; }
};

struct TSize {
  int32_t cx = 0;
  int32_t cy = 0;
  constexpr bool operator==(const TSize&) const = default;
};

// Left/Top inclusive, Right/Bottom exclusive.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  constexpr TRect() = default;
  constexpr TRect(int32_t L, int32_t T, int32_t R, int32_t B) : Left(L), Top(T), Right(R), Bottom(B) {}
  constexpr TRect(TPoint TopLeft, TPoint BottomRight)
      : Left(TopLeft.X), Top(TopLeft.Y), Right(BottomRight.X), Bottom(BottomRight.Y) {}
  constexpr bool operator==(const TRect&) const = default;
  // Negative when Right lies left of Left. Nothing here swaps crossed edges, so test IsEmpty
  // before relying on a size.
  constexpr int32_t Width() const { return Right - Left; }
  constexpr int32_t Height() const { return Bottom - Top; }
  constexpr TPoint TopLeft() const { return {Left, Top}; }
  constexpr TPoint BottomRight() const { return {Right, Bottom}; }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  // With {0, 0, 10, 10} the point (9, 9) is inside and (10, 10) is not, so rectangles that share
  // an edge never both claim a point.
  constexpr bool Contains(TPoint P) const { return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom; }
  constexpr void Offset(int32_t DX, int32_t DY) { Left += DX; Right += DX; Top += DY; Bottom += DY; }
  constexpr TRect Offsetted(int32_t DX, int32_t DY) const { return {Left + DX, Top + DY, Right + DX, Bottom + DY}; }
  // Both sides move, so the width changes by twice DX: {10, 10, 20, 20} inflated by 2, 2 becomes
  // {8, 8, 22, 22}. Negative values shrink and may cross the edges, which IsEmpty reports.
  constexpr void Inflate(int32_t DX, int32_t DY) { Left -= DX; Right += DX; Top -= DY; Bottom += DY; }
  // Empty result (all zero) when the rectangles do not meet.
  constexpr TRect Intersect(const TRect& R) const {
    // {0, 0, 10, 10} and {5, 5, 20, 20} give {5, 5, 10, 10}. Rectangles that merely touch yield
    // equal edges and so count as not meeting.
    TRect X(std::max(Left, R.Left), std::max(Top, R.Top), std::min(Right, R.Right), std::min(Bottom, R.Bottom));
    return X.IsEmpty() ? TRect() : X;
  }
  constexpr bool IntersectsWith(const TRect& R) const { return !Intersect(R).IsEmpty(); }
  // Union that ignores empty operands.
  constexpr TRect Union(const TRect& R) const {
    // Without these tests an empty rectangle at the origin would stretch the result: {0, 0, 0, 0}
    // with {50, 50, 60, 60} would give {0, 0, 60, 60}.
    if (R.IsEmpty()) return *this;
    if (IsEmpty()) return R;
    return {std::min(Left, R.Left), std::min(Top, R.Top), std::max(Right, R.Right), std::max(Bottom, R.Bottom)};
  }
};

constexpr TRect Rect(int32_t L, int32_t T, int32_t R, int32_t B) { return {L, T, R, B}; }
// Takes a size where Rect takes edges: Bounds(10, 20, 30, 40) is {10, 20, 40, 60}.
constexpr TRect Bounds(int32_t L, int32_t T, int32_t W, int32_t H) { return {L, T, L + W, T + H}; }
constexpr TPoint Point(int32_t X, int32_t Y) { return {X, Y}; }

// A set over an enumeration with at most 64 members, written like the class library's sets:
// TShiftState S{ssShift, ssLeft}; S.Contains(ssShift); S << ssCtrl.
template <class E>
class TSet {
public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> Members) { for (E M : Members) FBits |= Bit(M); }
  // The bits are taken as they come, with no check that each stands for a member of E. Published
  // set properties are turned back into sets this way.
  static constexpr TSet FromBits(uint64_t Bits) { TSet S; S.FBits = Bits; return S; }
  constexpr uint64_t Bits() const { return FBits; }
  constexpr bool Contains(E M) const { return (FBits & Bit(M)) != 0; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr TSet& Include(E M) { FBits |= Bit(M); return *this; }
  constexpr TSet& Exclude(E M) { FBits &= ~Bit(M); return *this; }
  constexpr TSet& operator<<(E M) { return Include(M); }
  constexpr TSet& operator>>(E M) { return Exclude(M); }
  // Plus is union, minus is difference and the star is intersection.
  constexpr TSet operator+(TSet S) const { return FromBits(FBits | S.FBits); }
  constexpr TSet operator-(TSet S) const { return FromBits(FBits & ~S.FBits); }
  constexpr TSet operator*(TSet S) const { return FromBits(FBits & S.FBits); }
  constexpr TSet& operator+=(TSet S) { FBits |= S.FBits; return *this; }
  constexpr TSet& operator-=(TSet S) { FBits &= ~S.FBits; return *this; }
  constexpr bool operator==(const TSet&) const = default;

private:
  // The member's value is the shift count, so it must lie in 0 to 63. The 64-bit one is needed
  // because shifting an int would fail for the higher members.
  static constexpr uint64_t Bit(E M) { return uint64_t(1) << static_cast<unsigned>(M); }
  uint64_t FBits = 0;
};
