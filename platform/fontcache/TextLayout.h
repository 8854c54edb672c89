// Places the glyphs of one text request: lines, wrapping, ellipsis, alignment, centring.
#pragma once

#include <vector>

#include "platform/fontcache/GlyphCache.h"

struct TPlacedGlyph {
  char32_t Code;
  const TGlyphImage* Image;
  int32_t X;         // pen column (whole pixels, relative to the target area)
  int32_t Baseline;  // baseline row
};

struct TBox {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct TTextLayout {
  std::vector<TPlacedGlyph> Glyphs;
  std::vector<TBox> Underlines;  // accelerator marks of tfPrefix, in whole pixels
  TBox LineBox;                  // the lines' advance widths by their line heights
};

// The union of the glyph masks (empty text: a zero box).
TBox InkBoxOf(const TTextLayout& Layout);

// SnapPen: pen positions at whole pixels (icon fonts) instead of quarter pixels.
TTextLayout LayoutText(TGlyphCache& Cache, const TTextRequest& Request, bool SnapPen);
