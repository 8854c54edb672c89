// Update regions and the paint cycle: children with and without WS_CLIPCHILDREN,
// RDW_NOCHILDREN, validation, BeginPaint clipping and erasing, sibling clipping, exposure by
// moving and hiding, scrolling and locked updates; pixels read back from the surface.
#include <gtest/gtest.h>

#include "tests/platform/system/TestWindows.h"

namespace {

// Pixels read back have a zero top byte, so white is not 0xFFFFFFFF.
constexpr uint32_t White = 0x00FFFFFF;

// Top covers 0 to 100 both ways from the origin, and Child covers 20 to 40 inside it. A point such
// as (30, 30) in Top thus lies under Child, while (10, 10) does not. The tests invalidate or move
// these windows, run the due messages through Paint, then look at the recorded messages, the
// update regions and the pixels.
class PaintTest : public ::testing::Test {
protected:
  void SetUp() override {
    Top = MakeWindow(&TopRec, WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
    Child = MakeWindow(&ChildRec, WS_CHILD | WS_VISIBLE, {20, 20, 40, 40}, Top);
    // Creating visible windows leaves paint work pending. It is run off here and the recorders are
    // cleared, so each test starts without updates and with counts of zero.
    Paint();
    TopRec.Clear();
    ChildRec.Clear();
  }
  void TearDown() override {
    // Destroying Top takes Child with it. The messages left over are then run off, so they don't
    // reach the next test; the recorders are members and still exist at this point.
    DestroyWindow(Top);
    HeadlessProcessMessages();
  }
  // Runs the paint messages that are due.
  void Paint() { HeadlessProcessMessages(); }
  bool UpdateContains(HWND W, int X, int Y) {
    // GetUpdateRgn fills a region that already exists, so an empty one is made first. The point is
    // in W's own client coordinates.
    HRGN R = CreateRectRgn(0, 0, 0, 0);
    // FALSE asks for no erasing, so looking at the update region does not send messages to the
    // window.
    GetUpdateRgn(W, R, FALSE);
    bool In = PtInRegion(R, X, Y);
    DeleteObject(R);
    return In;
  }
  bool HasUpdate(HWND W) { return GetUpdateRect(W, nullptr, FALSE); }

  TRecorder TopRec, ChildRec;
  HWND Top = nullptr, Child = nullptr;
};

// Answers WM_PAINT by filling the paint rectangle with a colour.
void PaintWith(TRecorder& R, COLORREF C) {
  // C is captured by value because the handler is called after PaintWith has returned.
  R.Handler = [C](HWND W, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (M != WM_PAINT) return std::nullopt;
    PAINTSTRUCT P;
    HDC DC = BeginPaint(W, &P);
    HBRUSH B = CreateSolidBrush(C);
    // Larger than the test windows on every side, so what gets filled is decided by the clipping
    // of the paint context alone.
    RECT All{-1000, -1000, 1000, 1000};
    FillRect(DC, &All, B);
    DeleteObject(B);
    // BeginPaint validates the update region and EndPaint closes the pair. Without them the window
    // would stay invalid and WM_PAINT would keep coming.
    EndPaint(W, &P);
    return 0;
  };
}

} // namespace

TEST_F(PaintTest, WithoutClipChildrenInvalidationReachesChildrenAndPaintCoversThem) {
  PaintWith(TopRec, RGB(255, 255, 255));
  InvalidateRect(Top, nullptr, FALSE);
  EXPECT_TRUE(HasUpdate(Top));
  EXPECT_TRUE(HasUpdate(Child));
  Paint();
  EXPECT_EQ(TopRec.Count(WM_PAINT), 1);
  EXPECT_EQ(ChildRec.Count(WM_PAINT), 1);
  // The parent's context is not clipped by the child.
  EXPECT_EQ(HeadlessPixel(Top, 30, 30), White);
}

TEST_F(PaintTest, WithClipChildrenTheChildIsLeftAlone) {
  // The style is replaced as a whole, so the popup and visible bits have to be repeated beside the
  // new one.
  SetWindowLongPtr(Top, GWL_STYLE, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
  PaintWith(TopRec, RGB(255, 255, 255));
  InvalidateRect(Top, nullptr, FALSE);
  EXPECT_FALSE(HasUpdate(Child));
  Paint();
  EXPECT_EQ(ChildRec.Count(WM_PAINT), 0);
  // (30, 30) lies under Child and keeps its untouched 0, as the parent's context is cut out there.
  // (10, 10) lies outside and turns white.
  EXPECT_EQ(HeadlessPixel(Top, 30, 30), 0u);
  EXPECT_EQ(HeadlessPixel(Top, 10, 10), White);
  // RDW_ALLCHILDREN includes them anyway.
  RedrawWindow(Top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  EXPECT_TRUE(HasUpdate(Child));
}

TEST_F(PaintTest, NoChildrenInvalidatesOnlyTheWindow) {
  // The rectangle lies wholly inside Child's area, yet the update must go to Top alone. Right and
  // bottom edges are exclusive, so x = 27 is in it and x = 31 is not.
  RECT R{25, 25, 30, 30};
  RedrawWindow(Top, &R, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
  EXPECT_TRUE(UpdateContains(Top, 27, 27));
  EXPECT_FALSE(UpdateContains(Top, 31, 27));
  EXPECT_FALSE(HasUpdate(Child));
}

TEST_F(PaintTest, ValidationAndUpdateNow) {
  InvalidateRect(Top, nullptr, FALSE);
  RECT Left{0, 0, 50, 100};
  // Takes the left half out of the full update: x = 10 becomes valid and x = 60 stays invalid.
  ValidateRect(Top, &Left);
  EXPECT_FALSE(UpdateContains(Top, 10, 10));
  EXPECT_TRUE(UpdateContains(Top, 60, 10));
  ValidateRect(Top, nullptr);
  EXPECT_FALSE(HasUpdate(Top));
  EXPECT_TRUE(HasUpdate(Child)); // validation does not reach children
  // PeekMessage on Top also reports messages for its children, so an update left on Child would
  // upset the last check.
  ValidateRect(Child, nullptr);
  RECT Part{70, 0, 80, 10};
  RedrawWindow(Top, &Part, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN | RDW_UPDATENOW);
  EXPECT_EQ(TopRec.Count(WM_PAINT), 1); // sent at once, not queued
  EXPECT_FALSE(HasUpdate(Top));
  MSG M;
  EXPECT_FALSE(PeekMessage(&M, Top, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(PaintTest, BeginPaintClipsToTheUpdateAndErasesWhenAsked) {
  RECT Part{10, 10, 20, 20};
  PAINTSTRUCT Seen{};
  bool Erased = false;
  TopRec.Handler = [&](HWND W, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (M == WM_ERASEBKGND) Erased = true;
    if (M != WM_PAINT) return std::nullopt;
    HDC DC = BeginPaint(W, &Seen);
    RECT All{0, 0, 100, 100};
    FillRect(DC, &All, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EndPaint(W, &Seen);
    return 0;
  };
  // TRUE marks the area for erasing, which makes BeginPaint send WM_ERASEBKGND before it returns.
  InvalidateRect(Top, &Part, TRUE);
  Paint();
  EXPECT_TRUE(Erased);
  EXPECT_TRUE(Seen.fErase); // the class has no brush, so nothing was erased
  EXPECT_EQ(Seen.rcPaint.left, 10);
  EXPECT_EQ(Seen.rcPaint.right, 20);
  // The handler fills all of Top, but just the update from 10 to 20 may change: x = 15 is white,
  // while x = 25 and x = 5 keep 0.
  EXPECT_EQ(HeadlessPixel(Top, 15, 15), White);
  EXPECT_EQ(HeadlessPixel(Top, 25, 15), 0u);
  EXPECT_EQ(HeadlessPixel(Top, 5, 5), 0u);
  // The region passed on for presenting must be as small as the clipped drawing, not as large as
  // the rectangle given to FillRect.
  HRGN Presented = CreateRectRgn(0, 0, 0, 0);
  HeadlessTakePresentedRegion(Top, Presented);
  RECT Box;
  GetRgnBox(Presented, &Box);
  EXPECT_EQ(Box.left, 10);
  EXPECT_EQ(Box.bottom, 20);
  DeleteObject(Presented);
}

TEST_F(PaintTest, SiblingsAboveAreCutOutOfAContext) {
  TRecorder R;
  // The test relies on a new child being placed above Child. The two overlap from 30 to 40.
  HWND Above = MakeWindow(&R, WS_CHILD | WS_VISIBLE, {30, 30, 50, 50}, Top);
  // The rectangle is in Child's coordinates: 0 to 20 there is 20 to 40 in Top.
  PaintRect(Child, {0, 0, 20, 20}, RGB(255, 255, 255));
  EXPECT_EQ(HeadlessPixel(Top, 25, 25), White);
  EXPECT_EQ(HeadlessPixel(Top, 35, 35), 0u); // under the sibling above
  // The window refers to the local recorder R, so it has to go before R does.
  DestroyWindow(Above);
}

TEST_F(PaintTest, ShowingMovingAndHidingExposeWhatChanged) {
  ShowWindow(Child, SW_HIDE);
  EXPECT_TRUE(UpdateContains(Top, 25, 25));
  Paint();
  ShowWindow(Child, SW_SHOW);
  EXPECT_TRUE(HasUpdate(Child));
  Paint();
  PaintRect(Child, {0, 0, 20, 20}, RGB(255, 255, 255));
  // Clears what is pending on Top, so the update found after the move can come from the move
  // alone.
  ValidateRect(Top, nullptr);
  // Moving keeps the child's pixels (copied along) and uncovers its old place.
  SetWindowPos(Child, nullptr, 60, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The pixel at (5, 5) in Child moved along from (25, 25) to (65, 25) in Top.
  EXPECT_EQ(HeadlessPixel(Top, 65, 25), White);
  EXPECT_TRUE(UpdateContains(Top, 25, 25));
  EXPECT_FALSE(HasUpdate(Child));
  // Without copying, the moved window needs painting itself.
  SetWindowPos(Child, nullptr, 0, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
  EXPECT_TRUE(HasUpdate(Child));
}

TEST_F(PaintTest, ScrollWindowMovesPixelsAndInvalidatesWhatItUncovers) {
  SetWindowLongPtr(Top, GWL_STYLE, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
  ShowWindow(Child, SW_HIDE);
  PaintRect(Top, {0, 0, 10, 10}, RGB(255, 255, 255));
  // Hiding Child has invalidated its old place. That is cleared here, so what remains later is due
  // to the scroll.
  ValidateRect(Top, nullptr);
  HRGN Update = CreateRectRgn(0, 0, 0, 0);
  RECT Box;
  // The white square from 0 to 10 moves to 5 to 15. (14, 5) proves the move, since (5, 5) was
  // white before it too. The uncovered strip, 0 to 5 over the full height of 100, is one
  // rectangle, hence SIMPLEREGION.
  EXPECT_EQ(ScrollWindowEx(Top, 5, 0, nullptr, nullptr, Update, &Box, SW_INVALIDATE), SIMPLEREGION);
  EXPECT_EQ(HeadlessPixel(Top, 5, 5), White);
  EXPECT_EQ(HeadlessPixel(Top, 14, 5), White);
  EXPECT_EQ(HeadlessPixel(Top, 15, 5), 0u);
  EXPECT_EQ(Box.left, 0);
  EXPECT_EQ(Box.right, 5);
  EXPECT_EQ(Box.bottom, 100);
  EXPECT_TRUE(UpdateContains(Top, 2, 50));
  EXPECT_FALSE(UpdateContains(Top, 50, 50));
  DeleteObject(Update);
}

TEST_F(PaintTest, LockedWindowsDrawNothingUntilUnlocked) {
  EXPECT_TRUE(LockWindowUpdate(Top));
  EXPECT_FALSE(LockWindowUpdate(Child)); // one at a time
  // This drawing is dropped, but its area is remembered. While the lock holds, neither the pixel
  // nor the update region shows it; unlocking turns the area into an update, so the window can
  // paint it again.
  PaintRect(Top, {0, 0, 10, 10}, RGB(255, 255, 255));
  EXPECT_EQ(HeadlessPixel(Top, 5, 5), 0u);
  EXPECT_FALSE(UpdateContains(Top, 5, 5));
  EXPECT_TRUE(LockWindowUpdate(nullptr));
  EXPECT_TRUE(UpdateContains(Top, 5, 5));
}

TEST_F(PaintTest, DefaultPaintErasesWithTheClassBrush) {
  TRecorder R;
  // Placed at x = 200, clear of Top. No handler is set, so the default processing has to erase,
  // fill with the class's white brush and validate.
  HWND W = MakeWindow(&R, WS_POPUP | WS_VISIBLE, {200, 0, 210, 10}, nullptr, 0, "TrivaneTestBrush");
  Paint();
  EXPECT_EQ(HeadlessPixel(W, 5, 5), White);
  EXPECT_EQ(R.Count(WM_ERASEBKGND), 1);
  EXPECT_FALSE(HasUpdate(W));
  int Width, Height;
  auto Pixels = HeadlessWindowPixels(W, &Width, &Height);
  EXPECT_EQ(Width, 10);
  // One element per pixel: 10 x 10 gives 100.
  EXPECT_EQ(Pixels.size(), 100u);
  DestroyWindow(W);
}
