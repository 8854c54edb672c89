/*
 * Hands out shared font objects: the parameters are normalised, joined to the path as a key, and
 * either an existing object gains a reference or a new one is opened. Objects whose count has
 * dropped to zero stay in the map, ready for reuse, until the clean-up erases them.
 */
#include "platform/fontcache/FontRegistry.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "platform/fontcache/FontFallback.h"
#include "platform/fontcache/FontObject.h"

namespace {

std::map<std::string, std::unique_ptr<TFontObject>>& Fonts() {
  static std::map<std::string, std::unique_ptr<TFontObject>> Map;
  return Map;
}

bool IsVectorFont(const std::string& Path) {
  std::string Ext = Path.size() >= 7 ? Path.substr(Path.size() - 7) : "";
  for (char& C : Ext) C = char(std::tolower(uint8_t(C)));
  return Ext == ".qvfont";
}

// Parameters outside the usable range are brought into it; the key uses the result.
TFontAcquireParams Normalised(const TFontAcquireParams& P) {
  TFontAcquireParams N = P;
  N.Reserved = 0;
  // The negated comparison also catches NaN, which would fail a plain "Height < 1".
  if (!(N.Height >= 1)) N.Height = 1;
  if (N.Height > 1000) N.Height = 1000;
  if (!(N.Aspect > 0.01f)) N.Aspect = 0.01f;
  if (!(N.WeightAspect >= 0)) N.WeightAspect = 0;
  if (!(N.Sharpness > 0)) N.Sharpness = 1;
  return N;
}

}  // namespace

TCachedFont* AcquireCachedFont(const char* Path, const TFontAcquireParams* Params) {
  if (!Path || !Params) return nullptr;
  TFontAcquireParams P = Normalised(*Params);
  std::string Key(Path);
  // The parameter bytes may contain zeros, so the length is passed explicitly. The structure is
  // packed, so no padding with random content gets into the key.
  Key.append(reinterpret_cast<const char*>(&P), sizeof P);
  auto It = Fonts().find(Key);
  if (It != Fonts().end()) {
    // Only a found object is counted up here; a new one starts with a count of 1 for its first
    // caller.
    It->second->AddRef();
    return It->second.get();
  }
  auto Source = IsVectorFont(Path) ? OpenVectorFontSource(Path, P)
                                   : OpenFreeTypeSource(NearestInstalledFace(Path), P);
  if (!Source) return nullptr;
  auto Font = std::make_unique<TFontObject>(std::move(Source), P);
  TFontObject* Result = Font.get();
  Fonts().emplace(std::move(Key), std::move(Font));
  return Result;
}

void CleanUpCachedFonts() {
  for (auto It = Fonts().begin(); It != Fonts().end();)
    It = It->second->RefCount() == 0 ? Fonts().erase(It) : std::next(It);
}

void GetCachedFontStats(TFontCacheStats* Stats) {
  if (!Stats) return;
  const TGlyphCounters& C = GlyphCounters();
  Stats->Fonts = int64_t(Fonts().size());
  Stats->Glyphs = C.Glyphs;
  Stats->Hits = C.Hits;
  Stats->Misses = C.Misses;
}
