// Rasterised glyphs of one font object, kept so that drawing a text again is a look-up.
#pragma once

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/fontcache/GlyphSource.h"

class TGlyphCache {
public:
  explicit TGlyphCache(std::unique_ptr<TGlyphSource> Source);
  ~TGlyphCache();

  // SubPixel 0..3: the pen's position in quarters of a pixel. The reference stays valid
  // as long as the cache.
  const TGlyphImage& Get(char32_t Code, int SubPixel);
  const TFaceMetrics& Metrics() const { return FMetrics; }
  // Pixels between the pens of two neighbours; 0 for faces without kerning.
  double Kerning(char32_t Left, char32_t Right);

private:
  std::unique_ptr<TGlyphSource> FSource;
  TFaceMetrics FMetrics;
  std::unordered_map<uint64_t, std::unique_ptr<TGlyphImage>> FMap;
  std::array<const TGlyphImage*, 128 * 4> FAscii{};  // the common case without hashing
  bool FKerning = false;
  std::vector<float> FAsciiKerning;                   // 128 x 128 pairs, NaN until asked
  std::unordered_map<uint64_t, float> FKerningMap;    // every other pair
};

// Process-wide look-up figures (TFontCacheStats).
struct TGlyphCounters {
  int64_t Glyphs = 0, Hits = 0, Misses = 0;
};
TGlyphCounters& GlyphCounters();
