// The exported entry points of QuickFontCache_x64.dll.
#include "platform/fontcache/FontRegistry.h"

#define FONTCACHE_EXPORT extern "C" __attribute__((visibility("default")))

FONTCACHE_EXPORT TCachedFont* FontCache_AcquireFont(const char* Path, const TFontAcquireParams* Params) {
  return AcquireCachedFont(Path, Params);
}

FONTCACHE_EXPORT void FontCache_CleanUp() { CleanUpCachedFonts(); }

FONTCACHE_EXPORT void FontCache_GetStats(TFontCacheStats* Stats) { GetCachedFontStats(Stats); }

// The shared worker bank and animation ticker are not served by this library yet.
FONTCACHE_EXPORT void* AcquireSharedThreadBank() { return nullptr; }
FONTCACHE_EXPORT void* AcquireSharedAnimTimer() { return nullptr; }
