// The headless backend: surfaces stay in memory; what reaches the "screen" is recorded.
#pragma once

#include <map>
#include <mutex>

#include "platform/system/Backend.h"

class THeadlessBackend : public TBackend {
public:
  const char* Name() const override { return "headless"; }
  void Present(TWindow& W, const TRegion& Area) override;
  void Destroyed(TWindow& W) override;
  // The region presented since the last call (surface coordinates), cleared.
  TRegion TakePresented(HWND Window);

private:
  std::mutex FLock;
  std::map<HWND, TRegion> FPresented;
};
