// Choosing the backend: TRIVANE_BACKEND=headless or x11; unset, x11 when DISPLAY is set and
// the X server answers, else headless.
#include "platform/system/Backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/system/Paint.h"
#include "platform/system/headless/HeadlessBackend.h"
#include "platform/system/x11/X11Backend.h"

namespace {

std::unique_ptr<TBackend> Choose() {
  const char* Wanted = getenv("TRIVANE_BACKEND");
  if (Wanted && std::strcmp(Wanted, "headless") == 0) return std::make_unique<THeadlessBackend>();
  bool Display = getenv("DISPLAY") && *getenv("DISPLAY");
  if ((Wanted && std::strcmp(Wanted, "x11") == 0) || (!Wanted && Display)) {
    if (auto X = CreateX11Backend()) return X;
    if (Wanted) fprintf(stderr, "trivane: the X server does not answer; running headless\n");
  }
  return std::make_unique<THeadlessBackend>();
}

TBackend* Current = nullptr;

} // namespace

TBackend& Backend() {
  static std::once_flag Once;
  std::call_once(Once, [] {
    RegisterPresenter();
    Current = Choose().release(); // lives as long as the process
  });
  return *Current;
}

bool HeadlessBackendActive() { return std::strcmp(Backend().Name(), "headless") == 0; }
