// trivane-windemo: a window with a child window, both painted through bitmap sections and
// blits, that reports clicks and wheel turns, so that a person at an X display sees the window
// system work.
//
//   trivane-windemo [--seconds N]     closes by itself after N seconds when given
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/system/HeadlessTest.h"
#include "platform/system/WinSystem.h"

namespace {

struct TDemo {
  HWND Main = nullptr;
  HWND Child = nullptr;
  std::vector<POINT> Marks;  // clicks in the main window, drawn as squares
  int ChildShade = 0;        // turned by the wheel over the child
  int ChildClicks = 0;
};

// Shared by the window procedure, the painters and main, because Proc gets no pointer of its own
// to the state.
TDemo Demo;

const char* Name(HWND W) { return W == Demo.Child ? "child" : "main"; }

// Draws Width × Height pixels with Paint(x, y) into a bitmap section and blits it to DC.
template <typename F>
void BlitPicture(HDC DC, int Width, int Height, F&& Paint) {
  BITMAPINFO I{};
  I.bmiHeader.biWidth = Width;
  // A negative height makes the section top-down, so row 0 is the top row and pixel (X, Y) sits at
  // Y * Width + X.
  I.bmiHeader.biHeight = -Height;
  I.bmiHeader.biBitCount = 32;
  void* Bits = nullptr;
  HBITMAP B = CreateDIBSection(DC, &I, DIB_RGB_COLORS, &Bits, nullptr, 0);
  if (!B) return;
  auto* P = static_cast<uint32_t*>(Bits);
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) P[Y * Width + X] = Paint(X, Y);
  HDC Mem = CreateCompatibleDC(DC);
  HGDIOBJ Old = SelectObject(Mem, B);
  BitBlt(DC, 0, 0, Width, Height, Mem, 0, 0, SRCCOPY);
  // A bitmap must not be deleted while it is selected into a DC, so the old object goes back in
  // first.
  SelectObject(Mem, Old);
  DeleteDC(Mem);
  DeleteObject(B);
}

bool NearMark(int X, int Y) {
  // Each mark is a square of 7 by 7 pixels: a click at x = 50 covers 47 to 53.
  for (const POINT& M : Demo.Marks)
    if (X >= M.x - 3 && X <= M.x + 3 && Y >= M.y - 3 && Y <= M.y + 3) return true;
  return false;
}

void PaintMain(HDC DC, int W, int H) {
  BlitPicture(DC, W, H, [&](int X, int Y) -> uint32_t {
    if (NearMark(X, Y)) return 0xFFFFFFFF;
    // Red runs from 0 at the left edge to 255 at the right, blue the same way downwards: at W =
    // 480, X = 479 gives 255. The guards avoid a division by zero in a window one pixel wide or
    // high.
    uint32_t R = uint32_t(X * 255 / (W > 1 ? W - 1 : 1)), B = uint32_t(Y * 255 / (H > 1 ? H - 1 : 1));
    return 0xFF000000 | (R << 16) | (0x40 << 8) | B;
  });
}

void PaintChild(HDC DC, int W, int H) {
  // The multiplication copies one grey byte into all three colour channels. No wheel turn gives
  // 200, one notch up 210; the mask makes it wrap, so six notches up (260) give 4.
  uint32_t Light = 0xFF000000 | uint32_t((200 + Demo.ChildShade * 10) & 0xFF) * 0x010101u;
  // The dark squares switch between blue and green with each counted click.
  uint32_t Dark = Demo.ChildClicks % 2 ? 0xFF206020 : 0xFF202060;
  // Squares of 16 by 16 pixels, light where the column and row numbers add up to an odd number.
  BlitPicture(DC, W, H, [&](int X, int Y) { return ((X / 16 + Y / 16) % 2) ? Light : Dark; });
}

void Report(HWND W, const char* What, LPARAM L) {
  printf("%s in the %s window at (%d, %d)\n", What, Name(W), GET_X_LPARAM(L), GET_Y_LPARAM(L));
  // Flushed at once, so the line also appears promptly when the output goes to a pipe.
  fflush(stdout);
}

LRESULT Proc(HWND W, UINT M, WPARAM WP, LPARAM LP) {
  switch (M) {
    case WM_PAINT: {
      PAINTSTRUCT P;
      // BeginPaint also marks the window as painted; without it WM_PAINT would keep coming.
      HDC DC = BeginPaint(W, &P);
      RECT C;
      GetClientRect(W, &C);
      if (W == Demo.Child) PaintChild(DC, C.right, C.bottom);
      else PaintMain(DC, C.right, C.bottom);
      EndPaint(W, &P);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      Report(W, M == WM_LBUTTONDOWN ? "left click" : M == WM_RBUTTONDOWN ? "right click" : "middle click", LP);
      SetFocus(W);
      if (W == Demo.Child) {
        ++Demo.ChildClicks;
      } else {
        Demo.Marks.push_back(POINT{GET_X_LPARAM(LP), GET_Y_LPARAM(LP)});
      }
      // FALSE skips erasing the background, which the next paint covers completely anyway.
      InvalidateRect(W, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDBLCLK: Report(W, "double click", LP); return 0;
    case WM_MOUSEWHEEL: {
      // One notch is 120 units, so a delta of -240 gives -2.
      int Notches = GET_WHEEL_DELTA_WPARAM(WP) / WHEEL_DELTA;
      printf("wheel turned %+d in the %s window\n", Notches, Name(W));
      fflush(stdout);
      if (W == Demo.Child) {
        Demo.ChildShade += Notches;
        InvalidateRect(W, nullptr, FALSE);
      }
      return 0;
    }
    // Only the --seconds timer gets here. It ends the message loop while the window still exists,
    // so main destroys the window afterwards.
    case WM_TIMER: PostQuitMessage(0); return 0;
    case WM_DESTROY:
      // Both windows share this procedure, and only the end of the main one may stop the program.
      if (W == Demo.Main) PostQuitMessage(0);
      return 0;
  }
  return DefWindowProc(W, M, WP, LP);
}

} // namespace

int main(int Argc, char** Argv) {
  int Seconds = 0;
  for (int I = 1; I < Argc; ++I) {
    // Text that is not a number reads as 0, and 0 or less sets no timer. A trailing --seconds
    // without a value ends in the usage message.
    if (std::strcmp(Argv[I], "--seconds") == 0 && I + 1 < Argc) Seconds = std::atoi(Argv[++I]);
    else {
      fprintf(stderr, "usage: trivane-windemo [--seconds N]\n");
      return 2;
    }
  }
  if (std::strcmp(GetWindowSystemBackend(), "x11") != 0) {
    fprintf(stderr, "trivane-windemo: no X display answers (set DISPLAY); nothing to show\n");
    return 1;
  }
  WNDCLASS C;
  // WM_LBUTTONDBLCLK is sent only to classes with this style. The second press of a quick pair
  // then arrives as a double click and adds no mark.
  C.style = CS_DBLCLKS;
  C.lpfnWndProc = Proc;
  C.hCursor = LoadCursor(nullptr, IDC_ARROW);
  C.lpszClassName = "TrivaneWindowDemo";
  RegisterClass(&C);
  // WS_CLIPCHILDREN keeps the main window's full-size blit from painting over the child.
  Demo.Main = CreateWindowEx(0, "TrivaneWindowDemo", "Trivane window demo", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 100, 100,
                             480, 320, nullptr, nullptr, nullptr, nullptr);
  Demo.Child = CreateWindowEx(0, "TrivaneWindowDemo", "", WS_CHILD | WS_VISIBLE, 40, 60, 160, 128, Demo.Main, nullptr,
                              nullptr, nullptr);
  ShowWindow(Demo.Main, SW_SHOW);
  if (Seconds > 0) SetTimer(Demo.Main, 1, UINT(Seconds) * 1000, nullptr);
  printf("click or turn the wheel in the window; close it to end\n");
  fflush(stdout);
  MSG M;
  // GetMessage returns 0 for the quit message and -1 on an error; both end the loop.
  while (GetMessage(&M, nullptr, 0, 0) > 0) {
    TranslateMessage(&M);
    DispatchMessage(&M);
  }
  if (IsWindow(Demo.Main)) DestroyWindow(Demo.Main);
  return 0;
}
