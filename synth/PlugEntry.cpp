// The library's one exported entry, and what happens when the library loads and unloads.
#include "plugin/PlugHelper.h"
#include "synth/TestPlug.h"

namespace {
struct TLibraryLifetime {
  TLibraryLifetime() { PlugLibraryLoaded(); }
  ~TLibraryLifetime() { PlugLibraryUnloading(); }
} LibraryLifetime;
}  // namespace

// A host that passes no host object cannot be served; it gets no instance.
extern "C" __attribute__((visibility("default"))) TZerfaPlugContract* CreatePlugInstance(TZerfaHost* Host,
                                                                                          int64_t Tag) {
  if (!Host) return nullptr;
  return new TTestPlug(Tag, Host);
}
