/*
 * Keeps rendered glyphs and kerning values so that the source is asked once for each. A glyph is
 * looked up by character and quarter-pixel position, ASCII first through a direct table and then
 * through the map that owns the images. The usage counters are shared by all caches.
 */
#include "platform/fontcache/GlyphCache.h"

#include <cmath>
#include <limits>

TGlyphCounters& GlyphCounters() {
  static TGlyphCounters Counters;
  return Counters;
}

TGlyphCache::TGlyphCache(std::unique_ptr<TGlyphSource> Source)
    : FSource(std::move(Source)), FMetrics(FSource->Metrics()), FKerning(FSource->HasKerning()) {
  // NaN marks a pair not yet asked for, since zero is a valid kerning value.
  if (FKerning) FAsciiKerning.assign(128 * 128, std::numeric_limits<float>::quiet_NaN());
}

double TGlyphCache::Kerning(char32_t Left, char32_t Right) {
  if (!FKerning) return 0;
  if (Left < 128 && Right < 128) {
    float& K = FAsciiKerning[size_t(Left) * 128 + Right];
    if (std::isnan(K)) K = float(FSource->Kerning(Left, Right));
    return K;
  }
  uint64_t Key = uint64_t(Left) << 32 | Right;
  auto It = FKerningMap.find(Key);
  if (It == FKerningMap.end()) It = FKerningMap.emplace(Key, float(FSource->Kerning(Left, Right))).first;
  return It->second;
}

// The counter spans several caches, so each takes out only its own images.
TGlyphCache::~TGlyphCache() { GlyphCounters().Glyphs -= int64_t(FMap.size()); }

const TGlyphImage& TGlyphCache::Get(char32_t Code, int SubPixel) {
  size_t Slot = size_t(Code) * 4 + size_t(SubPixel);
  bool Ascii = Code < 128;
  if (Ascii && FAscii[Slot]) {
    ++GlyphCounters().Hits;
    return *FAscii[Slot];
  }
  uint64_t Key = uint64_t(Code) << 2 | uint64_t(SubPixel);
  auto It = FMap.find(Key);
  if (It != FMap.end()) {
    ++GlyphCounters().Hits;
    return *It->second;
  }
  auto Image = std::make_unique<TGlyphImage>();
  FSource->Render(Code, SubPixel, *Image);
  ++GlyphCounters().Misses;
  ++GlyphCounters().Glyphs;
  const TGlyphImage& Ref = *Image;
  FMap.emplace(Key, std::move(Image));
  // The table borrows the pointer; the image stays at its address when the map grows.
  if (Ascii) FAscii[Slot] = &Ref;
  return Ref;
}
