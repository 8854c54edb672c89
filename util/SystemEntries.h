// Optional entry points of the window system, looked up by name once (on first use) and
// released when the process ends. Each may be missing; the wrappers then do nothing and
// answer false or E_NOTIMPL.
#pragma once

#include "platform/system/WinSystem.h"

// Blur-behind request of the desktop composition.
constexpr DWORD DWM_BB_ENABLE = 0x1;
constexpr DWORD DWM_BB_BLURREGION = 0x2;
constexpr DWORD DWM_BB_TRANSITIONONMAXIMIZED = 0x4;
struct TBlurBehind {
  DWORD Flags = 0;
  BOOL Enable = 0;
  HRGN BlurRegion = nullptr;
  BOOL TransitionOnMaximized = 0;
};

// Composition timing: the refresh rate as a fraction in Hz, and the refresh period in
// performance-counter ticks.
struct TCompositionTimingInfo {
  UINT Size = sizeof(TCompositionTimingInfo);
  UINT RateRefreshNumerator = 0;
  UINT RateRefreshDenominator = 0;
  ULONGLONG QpcRefreshPeriod = 0;
};

struct TFrameMargins {
  int LeftWidth = 0;
  int RightWidth = 0;
  int TopHeight = 0;
  int BottomHeight = 0;
};

// The entry points this system uses; null when the window system offers none.
struct TSystemEntries {
  // "dwmapi"
  HRESULT (*DwmIsCompositionEnabled)(BOOL* Enabled) = nullptr;
  HRESULT (*DwmEnableBlurBehindWindow)(HWND Window, const TBlurBehind* BlurBehind) = nullptr;
  HRESULT (*DwmExtendFrameIntoClientArea)(HWND Window, const TFrameMargins* Margins) = nullptr;
  HRESULT (*DwmGetCompositionTimingInfo)(HWND Window, TCompositionTimingInfo* Info) = nullptr;
  HRESULT (*DwmFlush)() = nullptr;
  // "user32"
  BOOL (*SetProcessDPIAware)() = nullptr;
  BOOL (*IsProcessDPIAware)() = nullptr;
  BOOL (*LogicalToPhysicalPoint)(HWND Window, POINT* Point) = nullptr;
  BOOL (*PhysicalToLogicalPoint)(HWND Window, POINT* Point) = nullptr;
  BOOL (*GetPhysicalCursorPos)(POINT* Point) = nullptr;
  BOOL (*SetPhysicalCursorPos)(int X, int Y) = nullptr;
  // "SHCore.dll"
  HRESULT (*GetDpiForMonitor)(HMONITOR Monitor, int Kind, UINT* DpiX, UINT* DpiY) = nullptr;
};

// Resolved once (thread-safe on first use).
const TSystemEntries& SystemEntries();

// Blur behind the window, only while composition is enabled: the enable and
// transition-on-maximise flags, plus the region when one other than 0 and 1 is given.
bool EnableBlurBehind(HWND Window, bool Enable, bool TransitionOnMaximize, HRGN Region);
// The composition entry exists and reports itself enabled.
bool CompositionEnabled();
// The composition entry exists.
bool HasComposition();
// E_NOTIMPL when the entry is missing.
HRESULT CompositionTimingInfo(HWND Window, TCompositionTimingInfo& Info);
// Converts in place; false (Point unchanged) when the entry is missing or fails.
bool LogicalToPhysical(HWND Window, POINT& Point);
