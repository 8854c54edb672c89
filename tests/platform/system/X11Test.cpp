// The x11 backend on a real X server (Xvfb in CI): painted pixels read back from the server,
// and input sent through XTEST arriving as the right messages.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/system/x11/X11Test.h"
#include "tests/platform/system/TestWindows.h"

namespace {

using namespace std::chrono_literals;

// Fixture that keeps the windows a test creates in Made, so that TearDown can release them
// whatever way the test body ends. Its waits go through PumpUntil, because the server answers in
// its own time and a single message pass proves nothing.
class X11Test : public ::testing::Test {
protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and the test body is not run. TearDown still runs, with Made
    // empty.
    if (!getenv("DISPLAY") || !*getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    setenv("TRIVANE_BACKEND", "x11", 1); // before the window system starts
    ASSERT_TRUE(X11Active()) << "the X server at " << getenv("DISPLAY") << " does not answer";
  }
  void TearDown() override {
    // The recorders are locals of the test body and are gone by now, so every window is detached
    // before the first one is destroyed. Otherwise messages sent during destruction could reach a
    // dead recorder.
    for (HWND W : Made) DetachRecorders(W);
    // A window may already be gone here, destroyed by the test itself or together with its parent.
    for (HWND W : Made)
      if (IsWindow(W)) DestroyWindow(W);
    HeadlessProcessMessages();
  }
  HWND Make(TRecorder* R, DWORD Style, RECT Rect, HWND Parent = nullptr) {
    HWND W = MakeWindow(R, Style, Rect, Parent);
    Made.push_back(W);
    return W;
  }
  // Runs the message loop until the condition holds (or three seconds pass).
  static bool PumpUntil(const std::function<bool()>& Done) {
    // The steady clock keeps the three seconds right even if the system time is changed during the
    // run.
    auto End = std::chrono::steady_clock::now() + 3s;
    while (std::chrono::steady_clock::now() < End) {
      HeadlessProcessMessages();
      if (Done()) return true;
      std::this_thread::sleep_for(2ms);
    }
    // One last look, for a condition that came true during the final sleep.
    return Done();
  }
  std::vector<HWND> Made;
};

// Paints the client area through a bitmap section blitted to the window: four quadrants.
void PaintQuadrants(TRecorder& R, const uint32_t (&Colors)[4]) {
  // The handler keeps a reference to Colors and runs at each later paint, so the array must
  // outlive the window's painting. The callers pass static arrays for this.
  R.Handler = [&Colors](HWND W, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (M != WM_PAINT) return std::nullopt;
    PAINTSTRUCT P;
    HDC DC = BeginPaint(W, &P);
    RECT C;
    GetClientRect(W, &C);
    BITMAPINFO I{};
    I.bmiHeader.biWidth = C.right;
    // A negative height makes the bitmap top-down: row 0 is the top row, which the index Y *
    // C.right + X relies on.
    I.bmiHeader.biHeight = -C.bottom;
    I.bmiHeader.biBitCount = 32;
    void* Bits;
    HBITMAP B = CreateDIBSection(DC, &I, DIB_RGB_COLORS, &Bits, nullptr, 0);
    // Integer division gives 0 or 1 for each half. In an 80 by 60 window the pixel (75, 5) gives
    // 5*2/60 = 0 and 75*2/80 = 1, so Colors[1]; (5, 55) gives 1 and 0, so Colors[2].
    for (int Y = 0; Y < C.bottom; ++Y)
      for (int X = 0; X < C.right; ++X)
        static_cast<uint32_t*>(Bits)[Y * C.right + X] = Colors[(Y * 2 / C.bottom) * 2 + X * 2 / C.right];
    HDC Mem = CreateCompatibleDC(DC);
    HGDIOBJ Old = SelectObject(Mem, B);
    BitBlt(DC, 0, 0, C.right, C.bottom, Mem, 0, 0, SRCCOPY);
    // A bitmap has to leave the device context before it can be deleted.
    SelectObject(Mem, Old);
    DeleteDC(Mem);
    DeleteObject(B);
    EndPaint(W, &P);
    return 0;
  };
}

} // namespace

TEST_F(X11Test, PaintedPixelsAreWhatTheServerShows) {
  static const uint32_t Top[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
  static const uint32_t Kid[4] = {0x808080, 0x808080, 0x808080, 0x808080};
  TRecorder R, C;
  PaintQuadrants(R, Top);
  PaintQuadrants(C, Kid);
  // The rectangles hold edges, not sizes: this one is 80 by 60 and the child's is 20 by 20.
  // WS_CLIPCHILDREN keeps the parent's paint off the child.
  HWND W = Make(&R, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, {40, 40, 120, 100});
  HWND Child = Make(&C, WS_CHILD | WS_VISIBLE, {30, 20, 50, 40}, W);
  std::vector<uint32_t> Pixels;
  int Width = 0, Height = 0;
  auto At = [&](int X, int Y) { return Pixels[size_t(Y) * Width + X]; };
  // Parent and child paint separately, so one pixel of each is awaited. The width is compared
  // before At indexes the pixels.
  bool Shown = PumpUntil([&] {
    X11Sync();
    return X11ReadWindowPixels(W, Pixels, Width, Height) && Width == 80 && At(5, 5) == Top[0] && At(35, 25) == Kid[0];
  });
  ASSERT_TRUE(Shown);
  EXPECT_EQ(At(75, 5), Top[1]);
  EXPECT_EQ(At(5, 55), Top[2]);
  EXPECT_EQ(At(75, 55), Top[3]);
  // The child covers x 30 to 49 and y 20 to 39, so these three points lie on its first pixel, just
  // left of it and just past its far corner.
  EXPECT_EQ(At(30, 20), Kid[0]); // the child, drawn into its parent's window
  EXPECT_EQ(At(29, 20), Top[0]);
  EXPECT_EQ(At(50, 40), Top[3]);
  std::vector<uint32_t> ChildPixels;
  int CW, CH;
  ASSERT_TRUE(X11ReadWindowPixels(Child, ChildPixels, CW, CH));
  EXPECT_EQ(CW, 20);
  EXPECT_EQ(ChildPixels[0], Kid[0]);
}

TEST_F(X11Test, InputSentThroughXTestArrivesAsMessages) {
  ASSERT_TRUE(X11CanSendInput());
  TRecorder R;
  // A normal (managed) window, so that it can hold the X keyboard focus.
  HWND W = Make(&R, WS_OVERLAPPED | WS_VISIBLE, {200, 150, 300, 250});
  ASSERT_TRUE(PumpUntil([&] {
    std::vector<uint32_t> P;
    int Width, Height;
    X11Sync();
    return X11ReadWindowPixels(W, P, Width, Height) && Width == 100;
  }));
  SetActiveWindow(nullptr);
  SetActiveWindow(W); // now that it shows, the X server gives it the keyboard
  SetFocus(W);
  // Screen coordinates: less the window's origin (200, 150) this is the client point (10, 20).
  X11SendPointerMove(210, 170);
  ASSERT_TRUE(PumpUntil([&] { return R.Count(WM_MOUSEMOVE) > 0; }));
  EXPECT_EQ(R.Of(WM_MOUSEMOVE).back().LParam, MAKELPARAM(10, 20));
  X11SendButton(VK_LBUTTON, true);
  X11SendButton(VK_LBUTTON, false);
  X11SendButton(VK_RBUTTON, true);
  X11SendButton(VK_RBUTTON, false);
  // The right button's release was sent last, so its arrival means the earlier button messages are
  // in as well.
  ASSERT_TRUE(PumpUntil([&] { return R.Count(WM_RBUTTONUP) > 0; }));
  ASSERT_EQ(R.Count(WM_LBUTTONDOWN), 1);
  EXPECT_EQ(R.Of(WM_LBUTTONDOWN)[0].LParam, MAKELPARAM(10, 20));
  EXPECT_EQ(R.Count(WM_LBUTTONUP), 1);
  EXPECT_EQ(R.Count(WM_RBUTTONDOWN), 1);
  // Two notches arrive as separate messages of one WHEEL_DELTA each, negative for this direction.
  X11SendWheel(-2);
  ASSERT_TRUE(PumpUntil([&] { return R.Count(WM_MOUSEWHEEL) >= 2; }));
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(R.Of(WM_MOUSEWHEEL)[0].WParam), -WHEEL_DELTA);
  X11SendKey('Q', true);
  X11SendKey('Q', false);
  ASSERT_TRUE(PumpUntil([&] { return R.Count(WM_KEYUP) > 0; }));
  ASSERT_EQ(R.Count(WM_KEYDOWN), 1);
  EXPECT_EQ(R.Of(WM_KEYDOWN)[0].WParam, WPARAM('Q'));
  ASSERT_EQ(R.Count(WM_CHAR), 1);
  // The key message carries the key code 'Q', the character message the lower-case letter, as
  // Shift is not down.
  EXPECT_EQ(R.Of(WM_CHAR)[0].WParam, WPARAM('q'));
  // Moving the pointer moves the X server's pointer (knob drags hide it and move it).
  EXPECT_EQ(ShowCursor(FALSE), -1);
  // (250, 240) less the origin (200, 150) gives the move to (50, 90) awaited below.
  SetCursorPos(250, 240);
  X11Sync();
  POINT P;
  GetCursorPos(&P);
  EXPECT_EQ(P.x, 250);
  EXPECT_EQ(P.y, 240);
  ASSERT_TRUE(PumpUntil([&] { return R.Of(WM_MOUSEMOVE).back().LParam == MAKELPARAM(50, 90); }));
  EXPECT_EQ(ShowCursor(TRUE), 0);
}

TEST_F(X11Test, AWindowEmbedsIntoAForeignWindow) {
  static const uint32_t Colors[4] = {0x112233, 0x445566, 0x778899, 0xAABBCC};
  uintptr_t Host = X11CreatePlainWindow(400, 300, 200, 150);
  ASSERT_NE(Host, 0u);
  TRecorder R;
  PaintQuadrants(R, Colors);
  HWND W = Make(&R, WS_CHILD | WS_VISIBLE, {20, 10, 70, 50}, reinterpret_cast<HWND>(Host));
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(GetParent(W), reinterpret_cast<HWND>(Host));
  POINT P{0, 0};
  // The host's position (400, 300) plus the child's offset (20, 10).
  ClientToScreen(W, &P);
  EXPECT_EQ(P.x, 420);
  EXPECT_EQ(P.y, 310);
  std::vector<uint32_t> Pixels;
  int Width = 0, Height = 0;
  EXPECT_TRUE(PumpUntil([&] {
    X11Sync();
    // First and last pixel together show that the whole 50 by 40 area was painted, not just its
    // start.
    return X11ReadWindowPixels(W, Pixels, Width, Height) && Width == 50 && Pixels[0] == Colors[0] && Pixels.back() == Colors[3];
  }));
  DestroyWindow(W);
  X11DestroyPlainWindow(Host);
}
