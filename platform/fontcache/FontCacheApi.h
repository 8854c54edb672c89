// The font-cache library as its callers see it: the entry points that QuickFontCache_x64.dll
// exports, the records handed across, and the font object's table of operations. One header
// shared by the graphics layer (the caller) and the library (the implementation).
//
// Everything here runs on the user-interface thread.

#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Parameters a font object is acquired with; two requests with equal bytes share one object.
struct TFontAcquireParams {
  int32_t Reserved;     // 0
  float Height;         // pixels per em, 1..1000
  float Aspect;         // horizontal scale of the glyphs
  float Weight;         // emboldening; negative values thin the strokes
  float WeightAspect;   // share of the emboldening applied vertically, >= 0
  float Italic;         // slant
  float Sharpness;      // contrast of the anti-aliased edges, 1 = plain
  int16_t Filter;       // TQFFilter ordinal
  int16_t Hinting;      // TQFHinting ordinal
  uint32_t Options;     // option bits (fcoGlyphFont ...)
};

// One text operation: drawing into a 32-bit 0xAARRGGBB pixel area, or measuring.
struct TTextRequest {
  int32_t Reserved;     // 0
  uint8_t* Pixels;      // first pixel of the target area; null when measuring
  int32_t Stride;       // bytes between rows of the target
  int32_t Width;        // target area in pixels
  int32_t Height;
  double Left;          // layout box relative to the target area; the occupied box on
  double Top;           // return from a measuring call
  double Right;
  double Bottom;
  const char16_t* Text; // zero-terminated UTF-16
  uint32_t Color;       // 0xAARRGGBB
  int32_t Alpha;        // 0..256; above 256 strengthens the glyph edges
  uint32_t Flags;       // TTextFlag bits
  double XSpacing;      // extra pixels between characters
  double YSpacing;      // line spacing factor
  double MaxXSpacing;   // upper bound of the spacing that tfFillWidth spreads
};

#pragma pack(pop)

static_assert(sizeof(TFontAcquireParams) == 36);
static_assert(sizeof(TTextRequest) == 100);
static_assert(offsetof(TTextRequest, Pixels) == 4);
static_assert(offsetof(TTextRequest, Stride) == 12);
static_assert(offsetof(TTextRequest, Left) == 24);
static_assert(offsetof(TTextRequest, Text) == 56);
static_assert(offsetof(TTextRequest, Color) == 64);
static_assert(offsetof(TTextRequest, Flags) == 72);
static_assert(offsetof(TTextRequest, XSpacing) == 76);
static_assert(offsetof(TTextRequest, MaxXSpacing) == 92);

// Text flags. The layout bits (tfLayoutMask) shape where the text goes; measuring for the
// natural size clears them. The rest travel unchanged.
enum TTextFlag : uint32_t {
  tfLeft = 0x0,
  tfRight = 0x1,
  tfCenter = 0x2,
  tfVCenter = 0x8,         // the block of lines centred vertically in the box
  tfSingleLine = 0x10,     // line feeds are drawn as spaces
  tfVCenterUpper = 0x20,   // centred on the height of the capital letters
  tfVCenterGlyph = 0x40,   // centred on the inked box of the glyphs
  tfWordWrap = 0x80,       // lines broken at spaces to fit the box width
  tfEndEllipsis = 0x100,   // a too wide line loses its end, "…" marks the cut
  tfPathEllipsis = 0x400,  // ... keeps the part after the last "/" or "\"
  tfMidEllipsis = 0x800,   // ... loses its middle
  tfFillWidth = 0x2000,    // spacing spread (up to MaxXSpacing) so a line fills the box
  tfStartEllipsis = 0x4,   // ... loses its start
  tfKeepInside = 0x1000,   // a too wide line starts at the box's left whatever the alignment
  tfPrefix = 0x8000,       // "&x" underlines x, "&&" is one "&"
  tfClip = 0x40000,        // nothing drawn outside the layout box
  tfMeasured = 0x80000,    // set by the measuring operations
  tfMeasureMask = 0x300000 // 0 draws; 1 and 3 return the line box, 2 the inked box
};
constexpr uint32_t tfLayoutMask = 0x2DFB;
constexpr uint32_t tfMeasureShift = 20;

// Option bits of TFontAcquireParams.
constexpr uint32_t fcoGlyphFont = 0x20;  // an icon font: glyph origins snap to whole pixels

// Usage figures of the glyph cache (FontCache_GetStats).
struct TFontCacheStats {
  int64_t Fonts;        // font objects alive
  int64_t Glyphs;       // glyph images held
  int64_t Hits;         // glyph look-ups answered from the cache
  int64_t Misses;       // glyphs rasterised
};

// A font object: one face at one set of parameters, with its glyph cache.
class TCachedFont {
public:
  virtual void Release() = 0;
  // Ascent, descent, line height and the reference height m (pixels).
  virtual void GetMetrics(double* Metrics4) = 0;
  // Draws or measures as Request->Flags say; returns 0 when the request was refused.
  virtual int32_t Text(TTextRequest* Request) = 0;

protected:
  ~TCachedFont() = default;  // destroyed only through Release
};

// Entry points, looked up by these names. AcquireFont answers null for a file it cannot
// read; the path is UTF-8.
using TFontCacheAcquireFont = TCachedFont* (*)(const char* Path, const TFontAcquireParams* Params);
using TFontCacheCleanUp = void (*)();
using TFontCacheGetStats = void (*)(TFontCacheStats* Stats);
// The shared worker bank and animation ticker; they answer null until those services exist.
using TFontCacheAcquireShared = void* (*)();

constexpr const char* FontCacheLibraryName = "QuickFontCache.dll";
constexpr const char* FontCacheAcquireFontName = "FontCache_AcquireFont";
constexpr const char* FontCacheCleanUpName = "FontCache_CleanUp";
constexpr const char* FontCacheGetStatsName = "FontCache_GetStats";
constexpr const char* AcquireSharedThreadBankName = "AcquireSharedThreadBank";
constexpr const char* AcquireSharedAnimTimerName = "AcquireSharedAnimTimer";
