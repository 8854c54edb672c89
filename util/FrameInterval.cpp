#include "util/Timing.h"

#include "util/SystemEntries.h"

namespace {

// The screen's device value (refresh frequency, resolution), 0 when the system has none.
int32_t ScreenCaps(int Index) {
  HDC DC = GetDC(nullptr);
  if (!DC) return 0;
  int32_t Value = GetDeviceCaps(DC, Index);
  ReleaseDC(nullptr, DC);
  return Value;
}

} // namespace

int32_t FrameInterval(int32_t Frames) {
  TCompositionTimingInfo Info;
  if (!CompositionEnabled() || CompositionTimingInfo(nullptr, Info) != S_OK) Info = {};
  return FrameIntervalFor(Frames, Info.RateRefreshNumerator, Info.RateRefreshDenominator,
                          ScreenCaps(VREFRESH));
}
