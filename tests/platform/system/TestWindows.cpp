/*
 * Creates windows whose procedure logs each message into the TRecorder passed at creation, so
 * tests can check what arrived and in what order. The recorder travels as the creation parameter
 * and stays in the window's user data, where Proc looks it up for each message. The window doesn't
 * own it, so a recorder must outlive its window or be unhooked with DetachRecorders first.
 */
#include "tests/platform/system/TestWindows.h"

namespace {

LRESULT Proc(HWND W, UINT M, WPARAM WP, LPARAM LP) {
  // Stored before the lookup below, so that WM_NCCREATE itself is logged too.
  if (M == WM_NCCREATE) SetWindowLongPtr(W, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCT*>(LP)->lpCreateParams));
  auto* R = reinterpret_cast<TRecorder*>(GetWindowLongPtr(W, GWLP_USERDATA));
  if (R) {
    // Logged before the handler runs, so a message the handler answers still counts.
    R->Log.push_back({W, M, WP, LP});
    if (R->Handler)
      if (auto Answer = R->Handler(W, M, WP, LP)) return *Answer;
  }
  return DefWindowProc(W, M, WP, LP);
}

void RegisterOnce() {
  static bool Done = [] {
    WNDCLASS C;
    C.style = CS_DBLCLKS;
    C.lpfnWndProc = Proc;
    C.lpszClassName = "TrivaneTest";
    RegisterClass(&C);
    C.lpszClassName = "TrivaneTestBrush";
    C.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClass(&C);
    return true;
  }();
  (void)Done;
}

} // namespace

int TRecorder::Count(UINT Message) const { return int(Of(Message).size()); }

std::vector<UINT> TRecorder::Messages() const {
  std::vector<UINT> M;
  for (auto& E : Log) M.push_back(E.Message);
  return M;
}

std::vector<TRecorded> TRecorder::Of(UINT Message) const {
  std::vector<TRecorded> Out;
  for (auto& E : Log)
    if (E.Message == Message) Out.push_back(E);
  return Out;
}

HWND MakeWindow(TRecorder* Recorder, DWORD Style, RECT Rect, HWND Parent, DWORD ExStyle, const char* Class) {
  RegisterOnce();
  return CreateWindowEx(ExStyle, Class, "", Style, Rect.left, Rect.top, Rect.right - Rect.left, Rect.bottom - Rect.top, Parent,
                        nullptr, nullptr, Recorder);
}

void DetachRecorders(HWND Window) {
  if (!IsWindow(Window)) return;
  SetWindowLongPtr(Window, GWLP_USERDATA, 0);
  EnumChildWindows(Window, [](HWND W, LPARAM) -> BOOL {
    SetWindowLongPtr(W, GWLP_USERDATA, 0);
    return TRUE;
  }, 0);
}

void PaintRect(HWND Window, RECT Rect, COLORREF Color) {
  HDC DC = GetDC(Window);
  HBRUSH B = CreateSolidBrush(Color);
  FillRect(DC, &Rect, B);
  DeleteObject(B);
  ReleaseDC(Window, DC);
}
