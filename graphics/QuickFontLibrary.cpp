// Loading the font-cache library and resolving its entry points.
#include <cstdio>

#include "graphics/QuickFont.h"
#include "graphics/SharedLibraries.h"
#include "platform/system/WinKernel.h"

namespace {

struct TFontCacheModule {
  HMODULE Module = nullptr;
  bool Tried = false;
  bool Reported = false;
  uint32_t Generation = 1;
  TFontCacheEntries Entries;
};

TFontCacheModule& Library() {
  static TFontCacheModule M;
  return M;
}

template <class F>
F Resolve(HMODULE Module, const char* Name) {
  // Through void* since the look-up answers a generic function pointer.
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(Module, Name)));
}

}  // namespace

void LoadFontCacheLibrary() {
  TFontCacheModule& L = Library();
  if (L.Tried) return;
  L.Tried = true;
  L.Module = LoadSharedLibrary(FontCacheLibraryName, true);
  if (!L.Module) {
    // Told once per process: without the library no text is drawn or measured.
    if (!L.Reported)
      std::fprintf(stderr, "Failed to load QuickFontCache: QuickFontCache DLL not found!\n");
    L.Reported = true;
    return;
  }
  L.Entries.AcquireFont = Resolve<TFontCacheAcquireFont>(L.Module, FontCacheAcquireFontName);
  L.Entries.CleanUp = Resolve<TFontCacheCleanUp>(L.Module, FontCacheCleanUpName);
  L.Entries.GetStats = Resolve<TFontCacheGetStats>(L.Module, FontCacheGetStatsName);
  L.Entries.AcquireSharedThreadBank = Resolve<TFontCacheAcquireShared>(L.Module, AcquireSharedThreadBankName);
  L.Entries.AcquireSharedAnimTimer = Resolve<TFontCacheAcquireShared>(L.Module, AcquireSharedAnimTimerName);
}

void UnloadFontCacheLibrary() {
  TFontCacheModule& L = Library();
  if (L.Module) {
    if (L.Entries.CleanUp) L.Entries.CleanUp();
    FreeLibrary(L.Module);
  }
  ++L.Generation;
  L.Module = nullptr;
  L.Entries = {};
  L.Tried = false;  // a later start loads it again; the message stays told
}

const TFontCacheEntries& FontCacheEntries() { return Library().Entries; }

uint32_t FontCacheGeneration() { return Library().Generation; }
