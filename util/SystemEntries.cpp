/*
 * Wraps window-system functions that may be absent. The first call to SystemEntries builds one
 * static object, which loads three libraries and fills a table of function pointers. The wrappers
 * that call an entry fetch its pointer from that table and test it first.
 */
#include "util/SystemEntries.h"

namespace {

// Fn is deduced from the field passed in, so the field's declaration must match the named
// function's real signature. A null module gives a null entry.
template <class Fn>
void Resolve(HMODULE Module, const char* Name, Fn& Target) {
  // Through the generic function type, which converts to any other without complaint.
  auto Generic = reinterpret_cast<void (*)()>(Module ? GetProcAddress(Module, Name) : nullptr);
  Target = reinterpret_cast<Fn>(Generic);
}

// Holds the libraries loaded for the entry points until the process ends.
class TEntryLibraries {
public:
  TEntryLibraries() {
    HMODULE Dwm = Load("dwmapi");
    Resolve(Dwm, "DwmIsCompositionEnabled", FEntries.DwmIsCompositionEnabled);
    Resolve(Dwm, "DwmEnableBlurBehindWindow", FEntries.DwmEnableBlurBehindWindow);
    Resolve(Dwm, "DwmExtendFrameIntoClientArea", FEntries.DwmExtendFrameIntoClientArea);
    Resolve(Dwm, "DwmGetCompositionTimingInfo", FEntries.DwmGetCompositionTimingInfo);
    Resolve(Dwm, "DwmFlush", FEntries.DwmFlush);
    HMODULE User = Load("user32");
    Resolve(User, "SetProcessDPIAware", FEntries.SetProcessDPIAware);
    Resolve(User, "IsProcessDPIAware", FEntries.IsProcessDPIAware);
    Resolve(User, "LogicalToPhysicalPoint", FEntries.LogicalToPhysicalPoint);
    Resolve(User, "PhysicalToLogicalPoint", FEntries.PhysicalToLogicalPoint);
    Resolve(User, "GetPhysicalCursorPos", FEntries.GetPhysicalCursorPos);
    Resolve(User, "SetPhysicalCursorPos", FEntries.SetPhysicalCursorPos);
    HMODULE Shell = Load("SHCore.dll");
    Resolve(Shell, "GetDpiForMonitor", FEntries.GetDpiForMonitor);
  }
  // Unloading can leave the table's pointers stale, so code that runs later during process exit
  // must not call them.
  ~TEntryLibraries() {
    for (HMODULE M : FModules)
      if (M) FreeLibrary(M);
  }
  const TSystemEntries& Entries() const { return FEntries; }

private:
  HMODULE Load(const char* Name) {
    HMODULE M = LoadLibrary(Name);
    // A failed load leaves its slot null, and the next library takes that slot.
    for (HMODULE& Slot : FModules)
      if (!Slot) {
        Slot = M;
        break;
      }
    return M;
  }

  // One slot per Load call in the constructor; a further library needs a larger array, or its
  // handle is never freed.
  HMODULE FModules[3] = {};
  TSystemEntries FEntries;
};

} // namespace

const TSystemEntries& SystemEntries() {
  static const TEntryLibraries Libraries;
  return Libraries.Entries();
}

bool HasComposition() { return SystemEntries().DwmIsCompositionEnabled != nullptr; }

bool CompositionEnabled() {
  auto Fn = SystemEntries().DwmIsCompositionEnabled;
  BOOL Enabled = 0;
  // The order matters: Enabled is read only after the call has succeeded. The state is queried
  // each time, not cached.
  return Fn && Fn(&Enabled) == S_OK && Enabled;
}

bool EnableBlurBehind(HWND Window, bool Enable, bool TransitionOnMaximize, HRGN Region) {
  auto Fn = SystemEntries().DwmEnableBlurBehindWindow;
  // A request to turn blur off is also not sent while composition is disabled.
  if (!Fn || !CompositionEnabled()) return false;
  TBlurBehind B;
  // The flags mark which fields apply, so DWM_BB_ENABLE is set even when Enable is false. Without
  // a region they total 5, with one 7.
  B.Flags = DWM_BB_ENABLE | DWM_BB_TRANSITIONONMAXIMIZED;
  B.Enable = Enable;
  B.TransitionOnMaximized = TransitionOnMaximize;
  // 0 and 1 stand for "no region" and "the whole window".
  if (reinterpret_cast<uintptr_t>(Region) > 1) {
    B.Flags |= DWM_BB_BLURREGION;
    B.BlurRegion = Region;
  }
  return Fn(Window, &B) == S_OK;
}

HRESULT CompositionTimingInfo(HWND Window, TCompositionTimingInfo& Info) {
  auto Fn = SystemEntries().DwmGetCompositionTimingInfo;
  if (!Fn) return E_NOTIMPL;
  // Set on each call, whatever the caller left there, because the callee checks the structure's
  // size.
  Info.Size = sizeof(Info);
  return Fn(Window, &Info);
}

bool LogicalToPhysical(HWND Window, POINT& Point) {
  auto Fn = SystemEntries().LogicalToPhysicalPoint;
  if (!Fn) return false;
  // Works on a copy, so a failing call cannot leave the caller's point half converted.
  POINT P = Point;
  if (!Fn(Window, &P)) return false;
  Point = P;
  return true;
}
