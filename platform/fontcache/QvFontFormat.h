// The vector icon font file (".qvfont"): little-endian, everything 32-bit.
//
//   "QVF1", then six floats: em, ascent, descent, line height, cap height (font units,
//   y grows downwards from the ascent line, the baseline lies at y = ascent), then the
//   glyph count, then per glyph: code point, advance (float), command count, value count,
//   the command bytes (padded to 4) and the float values the commands take.
//
// Commands draw into the glyph: fcFill and fcStroke(width) start a shape that is filled
// (even-odd) or stroked (round caps and joins); the path commands follow the SVG ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum TQvCommand : uint8_t {
  qvFill = 'F',      // -
  qvStroke = 'S',    // width
  qvMoveTo = 'M',    // x y
  qvLineTo = 'L',    // x y
  qvQuadTo = 'Q',    // cx cy x y
  qvCubicTo = 'C',   // x1 y1 x2 y2 x y
  qvArcTo = 'A',     // rx ry rotation(degrees) large sweep x y
  qvEllipse = 'E',   // cx cy rx ry (a closed sub-path)
  qvClose = 'Z'      // -
};

// Number of values each command takes; -1 for an unknown command.
int QvCommandArity(uint8_t Command);

struct TQvGlyph {
  uint32_t Code = 0;
  float Advance = 0;
  std::vector<uint8_t> Commands;
  std::vector<float> Values;
};

struct TQvFont {
  float Em = 1000, Ascent = 800, Descent = 200, LineHeight = 1250, CapHeight = 700;
  std::vector<TQvGlyph> Glyphs;
};

// Text form of the font: "font em A ascent B ..." then "glyph CODE advance N" blocks with
// one command per line ("stroke 60", "M 100 200", ...) and "end"; "#" starts a comment.
// CODE is a hexadecimal code point (F063) or one quoted character ('a').
bool ParseQvSource(const std::string& Text, TQvFont& Font, std::string& Error);

std::vector<uint8_t> WriteQvFont(const TQvFont& Font);
// False for anything that is not a whole, well-formed font file.
bool ReadQvFont(const std::vector<uint8_t>& Bytes, TQvFont& Font);
