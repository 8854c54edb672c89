// The screen (forms, modules, cursor, monitors, resolution), monitors and the mouse.
#include <algorithm>

#include "platform/vcl/Forms.h"

// --- TMonitor --------------------------------------------------------------------------------

TRect TMonitor::BoundsRect() const {
  MONITORINFO I;
  // When the system no longer knows the handle, the answer is an empty rectangle.
  return GetMonitorInfo(FHandle, &I) ? ToTRect(I.rcMonitor) : TRect();
}

TRect TMonitor::WorkareaRect() const {
  MONITORINFO I;
  return GetMonitorInfo(FHandle, &I) ? ToTRect(I.rcWork) : TRect();
}

bool TMonitor::Primary() const {
  MONITORINFO I;
  return GetMonitorInfo(FHandle, &I) && (I.dwFlags & MONITORINFOF_PRIMARY);
}

// Answers the vertical density of this monitor; X is fetched only because the call demands it. If
// the query fails, the system-wide value of the screen is used.
int TMonitor::PixelsPerInch() const {
  UINT X = 96, Y = 96;
  if (GetDpiForMonitor(FHandle, MDT_EFFECTIVE_DPI, &X, &Y) != S_OK) return Screen->PixelsPerInch();
  return int(Y);
}

// --- TScreen ---------------------------------------------------------------------------------

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner), FHintFont(new TFont), FMenuFont(new TFont) {}

TScreen::~TScreen() = default;

void TScreen::AddForm(TCustomForm* Form) {
  // Adding a form twice has no effect; the list keeps the order in which forms were first added.
  if (std::find(FForms.begin(), FForms.end(), Form) == FForms.end()) FForms.push_back(Form);
}

void TScreen::RemoveForm(TCustomForm* Form) {
  // The form leaves the list before the active form is reset, so an OnActiveFormChange handler no
  // longer finds it there. The form itself is not deleted.
  FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
  if (FActiveForm == Form) SetActiveForm(nullptr);
}

void TScreen::AddDataModule(TDataModule* Module) {
  if (std::find(FDataModules.begin(), FDataModules.end(), Module) == FDataModules.end()) FDataModules.push_back(Module);
}

void TScreen::RemoveDataModule(TDataModule* Module) {
  FDataModules.erase(std::remove(FDataModules.begin(), FDataModules.end(), Module), FDataModules.end());
}

void TScreen::SetActiveForm(TCustomForm* Form) {
  if (Form == FActiveForm) return;
  // The field is updated before the event, so the handler already reads the new form; the test
  // above keeps the event to real changes.
  FActiveForm = Form;
  if (OnActiveFormChange) OnActiveFormChange(this);
}

TWinControl* TScreen::ActiveControl() const { return FActiveForm ? FActiveForm->ActiveControl() : nullptr; }

// Any value but crDefault overrides the cursor at once. crDefault ends the override and works out
// which cursor the pointer should show now.
void TScreen::SetCursor(TCursor Value) {
  if (Value == FCursor) return;
  FCursor = Value;
  if (Value != crDefault) {
    ::SetCursor(CursorHandle(Value));
    return;
  }
  // Back to the cursor of whatever lies under the pointer.
  POINT P;
  GetCursorPos(&P);
  // A control that has captured the mouse takes precedence over the one under the pointer, as it
  // receives the mouse messages. Disabled controls are included in the search.
  TControl* C = GetCaptureControl() ? GetCaptureControl() : FindDragTarget(ToTPoint(P), true);
  TCursor Own = C ? C->Cursor() : crDefault;
  ::SetCursor(CursorHandle(Own == crDefault ? crArrow : Own));
}

HCURSOR TScreen::Cursors(TCursor Cursor) const { return CursorHandle(Cursor); }

namespace {
// Data is the address of the vector in RefreshMonitors, which is still alive because the
// enumeration finishes before that call returns. TRUE asks for the next monitor.
BOOL CollectMonitor(HMONITOR M, HDC, RECT*, LPARAM Data) {
  reinterpret_cast<std::vector<HMONITOR>*>(Data)->push_back(M);
  return TRUE;
}
} // namespace

// Existing TMonitor objects are reused by position, so pointers handed out earlier survive a
// refresh, though they may then describe another monitor. If the count falls from 3 to 2, the
// third object is destroyed and pointers to it are dead.
void TScreen::RefreshMonitors() {
  std::vector<HMONITOR> Handles;
  EnumDisplayMonitors(nullptr, nullptr, &CollectMonitor, reinterpret_cast<LPARAM>(&Handles));
  FMonitors.resize(Handles.size());
  for (size_t I = 0; I < Handles.size(); ++I) {
    if (!FMonitors[I]) FMonitors[I].reset(new TMonitor);
    FMonitors[I]->FHandle = Handles[I];
    FMonitors[I]->FNum = int(I);
  }
}

int TScreen::MonitorCount() {
  RefreshMonitors();
  return int(FMonitors.size());
}

TMonitor* TScreen::Monitors(int Index) {
  RefreshMonitors();
  // An index out of range answers nullptr instead of raising.
  return Index >= 0 && Index < int(FMonitors.size()) ? FMonitors[size_t(Index)].get() : nullptr;
}

TMonitor* TScreen::PrimaryMonitor() {
  RefreshMonitors();
  for (auto& M : FMonitors)
    if (M->Primary()) return M.get();
  // If no monitor reports itself as primary, the first one stands in.
  return FMonitors.empty() ? nullptr : FMonitors[0].get();
}

static DWORD DefaultFlag(TMonitorDefaultTo D) {
  // Everything except mdNull and mdPrimary means the nearest monitor.
  return D == mdNull ? MONITOR_DEFAULTTONULL : D == mdPrimary ? MONITOR_DEFAULTTOPRIMARY : MONITOR_DEFAULTTONEAREST;
}

TMonitor* TScreen::MonitorFromPoint(TPoint P, TMonitorDefaultTo Default) {
  // The system picks a handle and the refreshed list is searched for the object carrying it. With
  // mdNull, a point outside all monitors gives a null handle, which matches nothing and yields
  // nullptr.
  HMONITOR H = ::MonitorFromPoint(ToPOINT(P), DefaultFlag(Default));
  RefreshMonitors();
  for (auto& M : FMonitors)
    if (M->FHandle == H) return M.get();
  return nullptr;
}

TMonitor* TScreen::MonitorFromRect(const TRect& R, TMonitorDefaultTo Default) {
  RECT W = ToRECT(R);
  // The system chooses the monitor that shares the largest area with the rectangle.
  HMONITOR H = ::MonitorFromRect(&W, DefaultFlag(Default));
  RefreshMonitors();
  for (auto& M : FMonitors)
    if (M->FHandle == H) return M.get();
  return nullptr;
}

TMonitor* TScreen::MonitorFromWindow(HWND Wnd, TMonitorDefaultTo Default) {
  HMONITOR H = ::MonitorFromWindow(Wnd, DefaultFlag(Default));
  RefreshMonitors();
  for (auto& M : FMonitors)
    if (M->FHandle == H) return M.get();
  return nullptr;
}

// The bounding box of all monitors, whose origin can be negative: a 1920-wide monitor left of the
// primary one makes the left edge -1920.
TRect TScreen::DesktopRect() {
  return Bounds(GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

TRect TScreen::WorkAreaRect() {
  TMonitor* M = PrimaryMonitor();
  return M ? M->WorkareaRect() : TRect(0, 0, Width(), Height());
}

// Width and Height describe the primary monitor only, unlike DesktopRect.
int TScreen::Width() { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() { return GetSystemMetrics(SM_CYSCREEN); }

int TScreen::PixelsPerInch() const {
  HDC DC = GetDC(nullptr);
  // 96 is the fallback both for a missing device context and for a density that is not positive,
  // so callers can divide by the result.
  int PPI = DC ? GetDeviceCaps(DC, LOGPIXELSY) : 96;
  if (DC) ReleaseDC(nullptr, DC);
  return PPI > 0 ? PPI : 96;
}

// --- TMouse ----------------------------------------------------------------------------------

TPoint TMouse::CursorPos() const {
  POINT P;
  GetCursorPos(&P);
  return ToTPoint(P);
}

void TMouse::SetCursorPos(TPoint P) { ::SetCursorPos(P.X, P.Y); }

HWND TMouse::Capture() const { return GetCapture(); }

void TMouse::SetCapture(HWND Wnd) {
  // A null window means giving up the capture.
  if (Wnd) ::SetCapture(Wnd);
  else ReleaseCapture();
}

bool TMouse::WheelPresent() const { return GetSystemMetrics(SM_MOUSEWHEELPRESENT) != 0; }

int TMouse::WheelScrollLines() const {
  // The preset 3 stands if the query fails. The system's "one page per notch" setting is the
  // largest UINT and comes out as -1.
  UINT Lines = 3;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &Lines, 0);
  return int(Lines);
}

int TMouse::DragThreshold() const { return GetSystemMetrics(SM_CXDRAG); }

// --- finding controls on the screen ----------------------------------------------------------

TControl* FindVCLWindow(TPoint Pos) {
  HWND W = WindowFromPoint(ToPOINT(Pos));
  // A native control may contain windows of its own that belong to no TWinControl, so the search
  // climbs the parents until one does.
  while (W) {
    if (TWinControl* C = TWinControl::FindControl(W)) return C;
    W = GetParent(W);
  }
  return nullptr;
}

TControl* FindDragTarget(TPoint Pos, bool AllowDisabled) {
  // The cast holds because FindVCLWindow only ever returns what TWinControl::FindControl found.
  auto* W = static_cast<TWinControl*>(FindVCLWindow(Pos));
  if (!W) return nullptr;
  // Controls without a window of their own are invisible to the system's search, so the window
  // control is asked for the child at that point; failing that, it is the target itself.
  TControl* C = W->ControlAtPos(W->ScreenToClient(Pos), AllowDisabled);
  return C ? C : W;
}
