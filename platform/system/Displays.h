// Monitors and display values, as the running backend (or the headless tests) sets them.
#pragma once

#include <vector>

#include "platform/system/WinTypes.h"

struct TMonitorInfo {
  RECT Bounds;
  RECT WorkArea;
  UINT Dpi = 96;
  UINT RawDpi = 96;
};

struct TDisplays {
  std::vector<TMonitorInfo> Monitors; // the first is primary; never empty
  UINT ScreenDpi = 96;
  int RefreshRate = 60;
  int Digitizer = 0;
  int MaxTouches = 0;
  bool TabletPC = false;
  bool Slate = false;
  bool Docked = false;
};

// A copy of the current values.
TDisplays CurrentDisplays();
void SetDisplays(const TDisplays& Displays);
TDisplays DefaultDisplays();
// The union of all monitors.
RECT VirtualScreen();
