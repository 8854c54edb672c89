// The library's font objects, keyed by file and parameters.
#pragma once

#include "platform/fontcache/FontCacheApi.h"

TCachedFont* AcquireCachedFont(const char* Path, const TFontAcquireParams* Params);
// Frees the font objects no caller holds.
void CleanUpCachedFonts();
void GetCachedFontStats(TFontCacheStats* Stats);
