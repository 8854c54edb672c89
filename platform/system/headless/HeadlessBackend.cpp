/*
 * Gathers the areas presented for each window under a lock, until TakePresented hands them over
 * and clears them or the window's destruction drops them.
 */
#include "platform/system/headless/HeadlessBackend.h"

#include "platform/system/Window.h"

void THeadlessBackend::Present(TWindow& W, const TRegion& Area) {
  std::lock_guard L(FLock);
  FPresented[W.Hwnd()].Unite(Area);
}

void THeadlessBackend::Destroyed(TWindow& W) {
  std::lock_guard L(FLock);
  FPresented.erase(W.Hwnd());
}

TRegion THeadlessBackend::TakePresented(HWND Window) {
  std::lock_guard L(FLock);
  TRegion R = std::move(FPresented[Window]);
  FPresented.erase(Window);
  return R;
}
