// A font object handed to callers: one face at one parameter set, shared by every caller
// that acquires the same file with the same parameters.
#pragma once

#include <string>

#include "platform/fontcache/GlyphCache.h"
#include "platform/fontcache/TextLayout.h"

class TFontObject final : public TCachedFont {
public:
  TFontObject(std::unique_ptr<TGlyphSource> Source, const TFontAcquireParams& Params);

  void Release() override;
  void GetMetrics(double* Metrics4) override;
  int32_t Text(TTextRequest* Request) override;

  void AddRef() { ++FRefCount; }
  int RefCount() const { return FRefCount; }

private:
  void Draw(const TTextRequest& R, const TTextLayout& L);

  TGlyphCache FCache;
  TFontAcquireParams FParams;
  int FRefCount = 1;
};

// Draws an 8-bit coverage mask in Color at Alpha (0..256, more strengthens the edges) into
// 32-bit pixels, clipped to Clip (whole pixels of the target). Every byte blends alike:
// (dst x (256 - a) + src x a) / 256, rounded down.
struct TClip {
  int32_t Left, Top, Right, Bottom;
};
void BlendMask(uint8_t* Pixels, int32_t Stride, const TClip& Clip, int32_t X, int32_t Y,
               const uint8_t* Mask, int32_t W, int32_t H, uint32_t Color, int32_t Alpha);
