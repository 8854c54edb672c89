// The headless backend's test interface.
#include "platform/system/HeadlessTest.h"

#include <cmath>

#include "platform/system/Backend.h"
#include "platform/system/Clock.h"
#include "platform/system/Displays.h"
#include "platform/system/Input.h"
#include "platform/system/headless/HeadlessBackend.h"

namespace {

// Gives the headless backend, or null while another one runs. The cast is valid only after
// HeadlessBackendActive() has answered true, so the functions below test this result before they
// inject input or change displays.
THeadlessBackend* Headless() {
  return HeadlessBackendActive() ? static_cast<THeadlessBackend*>(&Backend()) : nullptr;
}

} // namespace

const char* GetWindowSystemBackend() { return Backend().Name(); }
bool HeadlessActive() { return Headless() != nullptr; }

// Drains the calling thread's queue and also handles messages that handlers post meanwhile.
// WM_QUIT is not counted: two posted messages followed by a quit answer 2.
int HeadlessProcessMessages() {
  int N = 0;
  MSG M;
  while (PeekMessage(&M, nullptr, 0, 0, PM_REMOVE)) {
    if (M.message == WM_QUIT) {
      PostQuitMessage(int(M.wParam)); // left for the program's own loop
      // Without this the quit just posted again would be peeked again, and the loop would not end.
      break;
    }
    TranslateMessage(&M);
    DispatchMessage(&M);
    ++N;
  }
  return N;
}

void HeadlessMouseMove(int X, int Y, LPARAM ExtraInfo) {
  if (Headless()) InputMouseMove(X, Y, ExtraInfo);
}

void HeadlessMouseButton(int Button, bool Down, LPARAM ExtraInfo) {
  if (Headless()) InputMouseButton(Button, Down, ExtraInfo);
}

// The move has to come first, because a button press takes its position from the stored cursor.
void HeadlessClick(int X, int Y, int Button) {
  HeadlessMouseMove(X, Y);
  HeadlessMouseButton(Button, true);
  HeadlessMouseButton(Button, false);
}

void HeadlessMouseWheel(int Delta, bool Horizontal) {
  if (Headless()) InputWheel(Delta, Horizontal);
}

void HeadlessKey(int VirtualKey, bool Down, bool Extended, uint32_t Char) {
  if (Headless()) InputKey(VirtualKey, Down, Extended, Char);
}

void HeadlessKeyPress(int VirtualKey, uint32_t Char) {
  HeadlessKey(VirtualKey, true, false, Char);
  HeadlessKey(VirtualKey, false, false, 0);
}

void HeadlessResetInput() {
  if (Headless()) InputReset();
}

void HeadlessTouch(const THeadlessContact* Contacts, int Count) {
  if (!Headless() || !Contacts || Count <= 0) return;
  InputTouch(Contacts, Count);
}

void HeadlessGesture(int X, int Y, DWORD Id, DWORD Flags, ULONGLONG Argument) {
  if (Headless()) InputGesture(POINT{X, Y}, Id, Flags, Argument);
}

// Each entry must be a non-null, zero-terminated string, since a std::string is built from it.
void HeadlessDropFiles(int X, int Y, const std::vector<const char*>& Files) {
  if (!Headless()) return;
  std::vector<std::string> Names(Files.begin(), Files.end());
  InputDropFiles(POINT{X, Y}, Names);
}

void HeadlessAdvanceTime(DWORD Milliseconds) {
  // Widened before multiplying: 5,000,000 ms gives 5,000,000,000, which does not fit in 32 bits.
  if (Headless()) SystemClock::Advance(uint64_t(Milliseconds) * 1000);
}

std::vector<uint32_t> HeadlessWindowPixels(HWND Window, int* Width, int* Height) {
  TWindow* W = WindowOf(Window);
  // Zeroed before the checks, so that an early return reports an empty size along with the empty
  // result.
  if (Width) *Width = 0;
  if (Height) *Height = 0;
  if (!W || !IsShowing(W) || !RootOf(W)->Surface) return {};
  TWindow* Root = RootOf(W);
  RECT C = ClientArea(W);
  if (Width) *Width = C.right;
  if (Height) *Height = C.bottom;
  std::vector<uint32_t> Out(size_t(C.right) * size_t(C.bottom), 0);
  POINT O = ClientSurfaceOrigin(W);
  TSurface& S = *Root->Surface;
  for (int Y = 0; Y < C.bottom; ++Y)
    for (int X = 0; X < C.right; ++X) {
      // Child windows have no surface of their own here, so client points are shifted onto the
      // root's. With origin (8, 30) and a surface 200 wide, client pixel (2, 1) is surface pixel
      // (10, 31), index 6210. Pixels off the surface stay 0.
      int SX = X + O.x, SY = Y + O.y;
      if (SX >= 0 && SY >= 0 && SX < S.Width && SY < S.Height) Out[size_t(Y) * C.right + X] = S.Pixels[size_t(SY) * S.Width + SX];
    }
  return Out;
}

uint32_t HeadlessPixel(HWND Window, int X, int Y) {
  TWindow* W = WindowOf(Window);
  if (!W || !RootOf(W)->Surface) return 0;
  TWindow* Root = RootOf(W);
  POINT O = ClientSurfaceOrigin(W);
  TSurface& S = *Root->Surface;
  int SX = X + O.x, SY = Y + O.y;
  // The limit is the surface, not the client area, so negative client coordinates can still read
  // the pixels beside it.
  if (SX < 0 || SY < 0 || SX >= S.Width || SY >= S.Height) return 0;
  return S.Pixels[size_t(SY) * S.Width + SX];
}

int HeadlessTakePresentedRegion(HWND TopLevel, HRGN Region) {
  auto R = RegionObject(Region);
  THeadlessBackend* H = Headless();
  if (!R || !H) return ERROR;
  R->Region = H->TakePresented(TopLevel);
  if (TWindow* W = WindowOf(TopLevel)) {
    // The backend's region is relative to the window; adding the window's origin makes it screen
    // coordinates. If the handle names no window, the region stays unshifted.
    POINT O = WindowScreenOrigin(W);
    R->Region.Offset(O.x, O.y);
  }
  return R->Region.Complexity();
}

void HeadlessSetMonitors(const std::vector<THeadlessMonitor>& Monitors) {
  if (!Headless()) return;
  // Like the setters below, changes a copy of the current displays and hands the whole back, so
  // values set earlier by the others survive.
  TDisplays D = CurrentDisplays();
  D.Monitors.clear();
  for (auto& M : Monitors) D.Monitors.push_back(TMonitorInfo{M.Bounds, M.WorkArea, M.Dpi, M.RawDpi});
  SetDisplays(D);
}

void HeadlessSetScreenDpi(UINT Dpi) {
  if (!Headless()) return;
  TDisplays D = CurrentDisplays();
  D.ScreenDpi = Dpi;
  SetDisplays(D);
}

void HeadlessSetRefreshRate(int Hertz) {
  if (!Headless()) return;
  TDisplays D = CurrentDisplays();
  D.RefreshRate = Hertz;
  SetDisplays(D);
}

void HeadlessSetTouchHardware(int Digitizer, int MaxTouches, bool TabletPC, bool Slate, bool Docked) {
  if (!Headless()) return;
  TDisplays D = CurrentDisplays();
  D.Digitizer = Digitizer;
  D.MaxTouches = MaxTouches;
  D.TabletPC = TabletPC;
  D.Slate = Slate;
  D.Docked = Docked;
  SetDisplays(D);
}

void HeadlessResetDisplays() {
  if (Headless()) SetDisplays(DefaultDisplays());
}
