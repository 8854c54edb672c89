// Monitors, display values and system metrics.
#include <algorithm>
#include <climits>
#include <mutex>

#include "platform/system/Backend.h"
#include "platform/system/Displays.h"
#include "platform/system/Handles.h"
#include "platform/system/Window.h"

namespace {

// Guards State(). It is a function-local static, so it is built on first use, whatever the order
// in which other globals are initialised.
std::mutex& Lock() {
  static std::mutex L;
  return L;
}

TDisplays& State() {
  static TDisplays D = DefaultDisplays();
  return D;
}

// The kind sits in the high bits and the index plus one in the low bits, so the first monitor has
// low part 1 and never 0. MonitorIndex undoes this.
HMONITOR MonitorHandle(size_t Index) {
  return reinterpret_cast<HMONITOR>((uintptr_t(THandleKind::Monitor) << HandleKindShift) | (Index + 1));
}

// Gives -1 for a handle of another kind. The result still has to be checked against the current
// monitor list, because a handle can outlive a change of displays.
int MonitorIndex(HMONITOR M) {
  if (HandleKindOf(M) != THandleKind::Monitor) return -1;
  return int((uintptr_t(M) & 0xFFFFFFFF) - 1);
}

// Right and bottom edges lie outside the rectangle, hence the + 1. With right = 1920, x = 1919 is
// inside and gives 0, while x = 1920 is one pixel away.
int64_t DistanceSquared(const RECT& R, POINT P) {
  int64_t DX = P.x < R.left ? R.left - P.x : P.x >= R.right ? P.x - R.right + 1 : 0;
  int64_t DY = P.y < R.top ? R.top - P.y : P.y >= R.bottom ? P.y - R.bottom + 1 : 0;
  return DX * DX + DY * DY;
}

// RectIntersect returns an all-zero rectangle when the two do not meet, so the product is 0 and
// never comes from two negative sides.
int64_t Overlap(const RECT& A, const RECT& B) {
  RECT I = RectIntersect(A, B);
  return int64_t(I.right - I.left) * (I.bottom - I.top);
}

// Picks the result when nothing was hit. A flag other than the two tested here means the nearest
// monitor, and on equal distances the lower index wins because the comparison is strict.
HMONITOR Fallback(const TDisplays& D, POINT Near, DWORD Flags) {
  if (Flags == MONITOR_DEFAULTTONULL) return nullptr;
  if (Flags == MONITOR_DEFAULTTOPRIMARY) return MonitorHandle(0);
  size_t Best = 0;
  for (size_t I = 1; I < D.Monitors.size(); ++I)
    if (DistanceSquared(D.Monitors[I].Bounds, Near) < DistanceSquared(D.Monitors[Best].Bounds, Near)) Best = I;
  return MonitorHandle(Best);
}

} // namespace

TDisplays DefaultDisplays() {
  TDisplays D;
  D.Monitors.push_back(TMonitorInfo{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1080}, 96, 96});
  return D;
}

// Backend() must run before the lock is taken: the mutex is not recursive, so a backend that calls
// SetDisplays while starting would otherwise deadlock. The result is a copy, which lets callers
// work on it without holding the lock.
TDisplays CurrentDisplays() {
  Backend(); // the backend may set the displays when it starts
  std::lock_guard L(Lock());
  return State();
}

void SetDisplays(const TDisplays& Displays) {
  std::lock_guard L(Lock());
  State() = Displays;
  // The monitor list is never left empty. VirtualScreen, GetSystemMetrics and SystemParametersInfo
  // call front() without a check and depend on this.
  if (State().Monitors.empty()) State().Monitors = DefaultDisplays().Monitors;
}

RECT VirtualScreen() {
  TDisplays D = CurrentDisplays();
  RECT U = D.Monitors.front().Bounds;
  for (auto& M : D.Monitors) {
    U.left = std::min(U.left, M.Bounds.left);
    U.top = std::min(U.top, M.Bounds.top);
    U.right = std::max(U.right, M.Bounds.right);
    U.bottom = std::max(U.bottom, M.Bounds.bottom);
  }
  return U;
}

HMONITOR MonitorFromPoint(POINT Point, DWORD Flags) {
  TDisplays D = CurrentDisplays();
  for (size_t I = 0; I < D.Monitors.size(); ++I)
    if (PtInside(D.Monitors[I].Bounds, Point)) return MonitorHandle(I);
  return Fallback(D, Point, Flags);
}

HMONITOR MonitorFromRect(const RECT* Rect, DWORD Flags) {
  if (!Rect) return nullptr;
  TDisplays D = CurrentDisplays();
  size_t Best = 0;
  int64_t Most = 0;
  for (size_t I = 0; I < D.Monitors.size(); ++I) {
    int64_t A = Overlap(D.Monitors[I].Bounds, *Rect);
    // Only a strictly larger overlap replaces the best one, so a rectangle split evenly between
    // two monitors goes to the lower index.
    if (A > Most) Most = A, Best = I;
  }
  if (Most > 0) return MonitorHandle(Best);
  // Reached when the rectangle overlaps no monitor, or is empty. Its centre then stands in for it
  // in the distance test.
  return Fallback(D, POINT{(Rect->left + Rect->right) / 2, (Rect->top + Rect->bottom) / 2}, Flags);
}

HMONITOR MonitorFromWindow(HWND Window, DWORD Flags) {
  RECT R;
  // With no window rectangle there is no position to measure from, so the nearest-monitor flag
  // also ends at the primary monitor.
  if (!GetWindowRect(Window, &R)) return Flags == MONITOR_DEFAULTTONULL ? nullptr : MonitorHandle(0);
  return MonitorFromRect(&R, Flags);
}

BOOL GetMonitorInfo(HMONITOR Monitor, MONITORINFO* Info) {
  TDisplays D = CurrentDisplays();
  int I = MonitorIndex(Monitor);
  if (!Info || I < 0 || I >= int(D.Monitors.size())) return FALSE;
  Info->rcMonitor = D.Monitors[size_t(I)].Bounds;
  Info->rcWork = D.Monitors[size_t(I)].WorkArea;
  // Index 0 is the primary monitor by convention; Fallback and GetSystemMetrics rely on the same
  // order.
  Info->dwFlags = I == 0 ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}

BOOL EnumDisplayMonitors(HDC, const RECT* Clip, MONITORENUMPROC Proc, LPARAM LParam) {
  if (!Proc) return FALSE;
  TDisplays D = CurrentDisplays();
  for (size_t I = 0; I < D.Monitors.size(); ++I) {
    RECT R = D.Monitors[I].Bounds;
    // The assignment inside the test is intended: with a Clip, the callback receives the clipped
    // part of the monitor, and monitors outside Clip are skipped.
    if (Clip && RectEmpty(R = RectIntersect(R, *Clip))) continue;
    if (!Proc(MonitorHandle(I), nullptr, &R, LParam)) break;
  }
  return TRUE;
}

// Only the raw kind is told apart; other kinds get the same Dpi value. Both outputs are written
// only after every argument has passed, so a failed call leaves them untouched.
HRESULT GetDpiForMonitor(HMONITOR Monitor, int Kind, UINT* DpiX, UINT* DpiY) {
  TDisplays D = CurrentDisplays();
  int I = MonitorIndex(Monitor);
  if (!DpiX || !DpiY || I < 0 || I >= int(D.Monitors.size())) return E_INVALIDARG;
  *DpiX = *DpiY = Kind == MDT_RAW_DPI ? D.Monitors[size_t(I)].RawDpi : D.Monitors[size_t(I)].Dpi;
  return S_OK;
}

int GetSystemMetrics(int Index) {
  TDisplays D = CurrentDisplays();
  const RECT& P = D.Monitors.front().Bounds;
  RECT V = VirtualScreen();
  switch (Index) {
    case SM_CXSCREEN: return P.right - P.left;
    case SM_CYSCREEN: return P.bottom - P.top;
    case SM_XVIRTUALSCREEN: return V.left;
    case SM_YVIRTUALSCREEN: return V.top;
    case SM_CXVIRTUALSCREEN: return V.right - V.left;
    case SM_CYVIRTUALSCREEN: return V.bottom - V.top;
    case SM_CMONITORS: return int(D.Monitors.size());
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_MOUSEWHEELPRESENT: return 1;
    case SM_DIGITIZER: return D.Digitizer;
    case SM_MAXIMUMTOUCHES: return D.MaxTouches;
    case SM_TABLETPC: return D.TabletPC ? 1 : 0;
    // This metric is inverted: 0 means slate mode and a non-zero value means laptop mode.
    case SM_CONVERTIBLESLATEMODE: return D.Slate ? 0 : 1;
    case SM_SYSTEMDOCKED: return D.Docked ? 1 : 0;
    case SM_REMOTESESSION: return 0;
  }
  return 0;
}

BOOL SystemParametersInfo(UINT Action, UINT, void* Param, UINT) {
  if (!Param) return FALSE;
  switch (Action) {
    // The temporary copy lives until the end of the statement, so the work area is copied out
    // before the list is destroyed.
    case SPI_GETWORKAREA: *static_cast<RECT*>(Param) = CurrentDisplays().Monitors.front().WorkArea; return TRUE;
    case SPI_GETWHEELSCROLLLINES: *static_cast<UINT*>(Param) = 3; return TRUE;
  }
  return FALSE;
}

DWORD GetVersion() { return 10; }
