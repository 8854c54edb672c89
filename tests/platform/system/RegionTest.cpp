// Region objects: combining, offsetting, bounds, equality, point and rectangle tests, data.
#include <gtest/gtest.h>

#include <vector>

#include "platform/system/WinGdi.h"

namespace {

std::vector<RECT> RectsOf(HRGN R) {
  // With a null buffer the call returns the number of bytes needed; the second call fills a buffer
  // of just that size.
  DWORD Size = GetRegionData(R, 0, nullptr);
  std::vector<char> Buf(Size);
  auto* D = reinterpret_cast<RGNDATA*>(Buf.data());
  EXPECT_EQ(GetRegionData(R, Size, D), Size);
  const RECT* First = reinterpret_cast<const RECT*>(D->Buffer);
  // The rectangles are copied out because Buf ends with this function. An empty region has a count
  // of 0 and gives an empty vector.
  return std::vector<RECT>(First, First + D->rdh.nCount);
}

// RECT has no comparison operator, so the edges are compared one by one. Order counts: the same
// rectangles in another order are not the same.
bool Same(const std::vector<RECT>& A, const std::vector<RECT>& B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (A[I].left != B[I].left || A[I].top != B[I].top || A[I].right != B[I].right || A[I].bottom != B[I].bottom) return false;
  return true;
}

struct TCombineCase {
  const char* Name;
  RECT A, B;
  int Mode;
  int Complexity;
  // Listed from top to bottom and, within a band, from left to right, since Same compares position
  // by position.
  std::vector<RECT> Expected;
};

// Right and bottom edges are exclusive, so rectangles that touch at x = 10 share no pixel and
// their intersection is empty. Results are cut into horizontal bands: for "or overlapping gives
// bands", rows 0 to 5 hold A alone, rows 5 to 10 span both from 0 to 15, and rows 10 to 15 hold B
// alone. Neighbouring bands with equal columns merge into one.
const TCombineCase Cases[] = {
    {"and overlapping", {0, 0, 10, 10}, {5, 5, 15, 15}, RGN_AND, SIMPLEREGION, {{5, 5, 10, 10}}},
    {"and apart", {0, 0, 10, 10}, {20, 20, 30, 30}, RGN_AND, NULLREGION, {}},
    {"and touching", {0, 0, 10, 10}, {10, 0, 20, 10}, RGN_AND, NULLREGION, {}},
    {"or side by side merges", {0, 0, 10, 10}, {10, 0, 20, 10}, RGN_OR, SIMPLEREGION, {{0, 0, 20, 10}}},
    {"or stacked merges", {0, 0, 10, 10}, {0, 10, 10, 20}, RGN_OR, SIMPLEREGION, {{0, 0, 10, 20}}},
    {"or overlapping gives bands",
     {0, 0, 10, 10},
     {5, 5, 15, 15},
     RGN_OR,
     COMPLEXREGION,
     {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
    {"diff hole",
     {0, 0, 30, 30},
     {10, 10, 20, 20},
     RGN_DIFF,
     COMPLEXREGION,
     {{0, 0, 30, 10}, {0, 10, 10, 20}, {20, 10, 30, 20}, {0, 20, 30, 30}}},
    {"diff covering", {5, 5, 10, 10}, {0, 0, 20, 20}, RGN_DIFF, NULLREGION, {}},
    {"diff corner", {0, 0, 10, 10}, {5, 5, 15, 15}, RGN_DIFF, COMPLEXREGION, {{0, 0, 10, 5}, {0, 5, 5, 10}}},
    {"xor overlapping",
     {0, 0, 10, 10},
     {5, 5, 15, 15},
     RGN_XOR,
     COMPLEXREGION,
     {{0, 0, 10, 5}, {0, 5, 5, 10}, {10, 5, 15, 10}, {5, 10, 15, 15}}},
    {"xor equal", {0, 0, 10, 10}, {0, 0, 10, 10}, RGN_XOR, NULLREGION, {}},
    {"copy", {1, 2, 3, 4}, {0, 0, 100, 100}, RGN_COPY, SIMPLEREGION, {{1, 2, 3, 4}}},
};

} // namespace

TEST(RegionTest, CombineTable) {
  for (const auto& C : Cases) {
    // CombineRgn writes into an existing region, so D is made first, empty. RGN_COPY takes A
    // alone, whatever B is.
    HRGN A = CreateRectRgnIndirect(&C.A), B = CreateRectRgnIndirect(&C.B), D = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(D, A, B, C.Mode), C.Complexity) << C.Name;
    EXPECT_TRUE(Same(RectsOf(D), C.Expected)) << C.Name;
    DeleteObject(A);
    DeleteObject(B);
    DeleteObject(D);
  }
}

TEST(RegionTest, CombiningIntoASourceAndEquality) {
  HRGN A = CreateRectRgn(0, 0, 10, 10), B = CreateRectRgn(10, 0, 20, 10), C = CreateRectRgn(0, 0, 20, 10);
  // The destination is also a source, so its old rectangles must be read before they are replaced.
  // A grows from 0 to 10 into 0 to 20 and then equals C.
  EXPECT_EQ(CombineRgn(A, A, B, RGN_OR), SIMPLEREGION);
  EXPECT_TRUE(EqualRgn(A, C));
  EXPECT_FALSE(EqualRgn(A, B));
  for (HRGN R : {A, B, C}) DeleteObject(R);
}

TEST(RegionTest, OffsetBoundsAndTests) {
  HRGN A = CreateRectRgn(0, 0, 10, 10), B = CreateRectRgn(20, 0, 30, 5);
  CombineRgn(A, A, B, RGN_OR);
  // The two pieces become 5 to 15 by 7 to 17 and 25 to 35 by 7 to 12. Together they are bounded by
  // (5, 7) and (35, 17).
  EXPECT_EQ(OffsetRgn(A, 5, 7), COMPLEXREGION);
  RECT Box;
  EXPECT_EQ(GetRgnBox(A, &Box), COMPLEXREGION);
  EXPECT_EQ(Box.left, 5);
  EXPECT_EQ(Box.top, 7);
  EXPECT_EQ(Box.right, 35);
  EXPECT_EQ(Box.bottom, 17);
  struct {
    int X, Y;
    BOOL In;
  } Points[] = {{5, 7, TRUE}, {14, 16, TRUE}, {15, 16, FALSE}, {20, 8, FALSE}, {25, 7, TRUE}, {25, 12, FALSE}};
  // (14, 16) is the last pixel of the first piece and (15, 16) is just past it. (20, 8) lies in
  // the gap and (25, 12) below the shorter piece: both are inside the bounds, so testing the
  // bounds alone would be wrong.
  for (auto& P : Points) EXPECT_EQ(PtInRegion(A, P.X, P.Y), P.In) << P.X << "," << P.Y;
  // Gap lies between the pieces, Touch begins on the exclusive right edge at 35, and Inside covers
  // the last pixel at (34, 11).
  RECT Gap{16, 7, 24, 20}, Touch{35, 11, 40, 12}, Inside{34, 11, 35, 12};
  EXPECT_FALSE(RectInRegion(A, &Gap));
  EXPECT_FALSE(RectInRegion(A, &Touch));
  EXPECT_TRUE(RectInRegion(A, &Inside));
  // Reversed corners are put in order.
  HRGN R = CreateRectRgn(10, 10, 0, 0);
  EXPECT_EQ(GetRgnBox(R, &Box), SIMPLEREGION);
  EXPECT_EQ(Box.right, 10);
  for (HRGN X : {A, B, R}) DeleteObject(X);
}

TEST(RegionTest, DataRoundTripsAndBadHandlesFail) {
  HRGN A = CreateRectRgn(0, 0, 30, 30), Hole = CreateRectRgn(10, 10, 20, 20);
  // Cutting the hole leaves four rectangles, so the round trip covers more than a single one.
  CombineRgn(A, A, Hole, RGN_DIFF);
  DWORD Size = GetRegionData(A, 0, nullptr);
  std::vector<char> Buf(Size);
  GetRegionData(A, Size, reinterpret_cast<RGNDATA*>(Buf.data()));
  // The null transform means the rectangles are taken over as they are.
  HRGN Copy = ExtCreateRegion(nullptr, Size, reinterpret_cast<RGNDATA*>(Buf.data()));
  EXPECT_TRUE(EqualRgn(A, Copy));
  EXPECT_EQ(CombineRgn(A, A, nullptr, RGN_AND), ERROR);
  EXPECT_TRUE(DeleteObject(Copy));
  // A deleted handle must be recognised and refused, not freed again.
  EXPECT_FALSE(DeleteObject(Copy));
  for (HRGN X : {A, Hole}) DeleteObject(X);
}
