// What the text layout needs of a face: metrics and one anti-aliased image per glyph.
// Two kinds exist: outline fonts read by FreeType and the vector icon font.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/fontcache/FontCacheApi.h"

// A rasterised glyph: an 8-bit coverage mask placed relative to the pen on the baseline
// (y grows downwards). Empty masks have Width or Height 0.
struct TGlyphImage {
  int32_t Left = 0;       // column of the mask's first pixel, from the pen
  int32_t Top = 0;        // row of the mask's first pixel, from the baseline (negative above)
  int32_t Width = 0;
  int32_t Height = 0;
  double Advance = 0;     // pixels the pen moves on
  bool Present = true;    // false: the face has no such character
  std::vector<uint8_t> Mask;
  std::vector<uint8_t> Shadow;  // same size as Mask when the filter casts a shadow (drawn black)
};

struct TFaceMetrics {
  double Ascent = 0;      // pixels above the baseline
  double Descent = 0;     // pixels below it (positive)
  double LineHeight = 0;  // baseline to baseline
  double CapHeight = 0;   // height of the capital letters
};

class TGlyphSource {
public:
  virtual ~TGlyphSource() = default;
  virtual TFaceMetrics Metrics() const = 0;
  // SubPixel: the pen's fractional position in quarters of a pixel (0..3).
  virtual void Render(char32_t Code, int SubPixel, TGlyphImage& Image) = 0;
  virtual bool HasKerning() const { return false; }
  // Pixels added between the pen positions of Left and Right (usually negative).
  virtual double Kerning(char32_t, char32_t) { return 0; }
};

// Opens Path with the parameters, or answers null when the file cannot be read as a font.
std::unique_ptr<TGlyphSource> OpenFreeTypeSource(const std::string& Path,
                                                 const TFontAcquireParams& Params);
std::unique_ptr<TGlyphSource> OpenVectorFontSource(const std::string& Path,
                                                   const TFontAcquireParams& Params);

// Coverage curve shared by both sources: sharpness and filter applied to a raw mask value.
struct TCoverageCurve {
  uint8_t Table[256];
  explicit TCoverageCurve(const TFontAcquireParams& Params);
};

// Filters that post-process a whole mask (blur, glow); the mask may grow by a margin.
void ApplyMaskFilter(TGlyphImage& Image, int16_t Filter);
