// Text on a bitmap: the request for the font cache, made from the bitmap's clip rectangle.
#include <cmath>
#include <vector>

#include "graphics/DIB.h"
#include "graphics/QuickFont.h"

namespace {

uint32_t MeasureMode(int32_t Flags) { return (uint32_t(Flags) & tfMeasureMask) >> tfMeasureShift; }

// Halves round to the even neighbour in the default rounding mode: 2.5 becomes 2 and 3.5 becomes
// 4.
TRect Rounded(const TRectD& B) {
  return TRect(int32_t(std::lrint(B.Left)), int32_t(std::lrint(B.Top)), int32_t(std::lrint(B.Right)),
               int32_t(std::lrint(B.Bottom)));
}

// 24-bit targets are drawn through a 32-bit copy of the area.
void RunOn24Bit(TCachedFont* Font, TTextRequest& R, uint8_t* Pixels, int64_t Stride) {
  std::vector<uint32_t> Area(size_t(R.Width) * size_t(R.Height));
  for (int32_t Y = 0; Y < R.Height; ++Y)
    for (int32_t X = 0; X < R.Width; ++X) {
      const uint8_t* P = Pixels + Y * Stride + X * 3;
      Area[size_t(Y) * R.Width + X] = 0xFF000000u | uint32_t(P[2]) << 16 | uint32_t(P[1]) << 8 | P[0];
    }
  // The request now points into Area, which lives only until this function returns, so its Pixels
  // must not be used afterwards.
  R.Pixels = reinterpret_cast<uint8_t*>(Area.data());
  R.Stride = R.Width * 4;
  Font->Text(&R);
  for (int32_t Y = 0; Y < R.Height; ++Y)
    for (int32_t X = 0; X < R.Width; ++X) {
      uint8_t* P = Pixels + Y * Stride + X * 3;
      // The whole area is written back, not just the pixels under glyphs; the top byte is dropped.
      uint32_t C = Area[size_t(Y) * R.Width + X];
      P[0] = uint8_t(C), P[1] = uint8_t(C >> 8), P[2] = uint8_t(C >> 16);
    }
}

}  // namespace

// Box places the text and, when measuring, also receives the result; drawing leaves it unchanged.
// Coordinates are shifted to the clipped area for the font and shifted back after measuring.
void TDIB::DrawText(TQuickFont* Font, const String& Text, TRectD& Box, int32_t Flags, uint32_t Color,
                    int32_t Alpha) {
  bool Measuring = MeasureMode(Flags) != 0;
  // A zero Alpha ends drawing only, since a measurement does not depend on it.
  if ((!Measuring && Alpha <= 0) || !Font) return;
  bool Clipping = (Flags & tfClip) != 0;
  // The clip rectangle is narrowed for this call alone, so both later ways out restore it.
  TRect Saved = FClipRect;
  if (Clipping && !IntersectClipRect(Rounded(Box), 1)) {
    SetClipRect(Saved, 1);
    if (Measuring) Box = TRectD{};
    return;
  }
  // The target is the clip rectangle, cut to the bitmap so no write can leave its memory.
  TRect Area = FClipRect;
  // ClipPaint stands first so that it runs, and can cut Area, while measuring too.
  bool Visible = ClipPaint(Area) || Measuring;
  TCachedFont* Object = Font->FontObject();
  if (Object && Visible && (Measuring || Paintable())) {
    std::u16string Wide = Utf8ToUtf16(Text);
    // Subtracting the offset here moves the text down by it. With Area.Top = 10, an offset of 2
    // and Box.Top = 30, Top is 8 and R.Top is 22, which is bitmap row 32.
    double Top = Area.Top - Font->YOffset();
    TTextRequest R{};
    R.Pixels = Measuring ? nullptr : PixelAddress(Area.Left, Area.Top);
    R.Stride = int32_t(FStride);
    R.Width = Area.Right - Area.Left;
    R.Height = Area.Bottom - Area.Top;
    R.Left = Box.Left - Area.Left;
    R.Top = Box.Top - Top;
    R.Right = Box.Right - Area.Left;
    R.Bottom = Box.Bottom - Top;
    // The request only borrows this text, so Wide must outlive the call to Text.
    R.Text = Wide.c_str();
    R.Color = Color;
    R.Alpha = Alpha;
    R.Flags = uint32_t(Flags);
    R.XSpacing = Font->XSpacing();
    R.YSpacing = Font->YSpacing();
    R.MaxXSpacing = Font->MaxXSpacing();
    if (!Measuring && FBitCount == 24) RunOn24Bit(Object, R, R.Pixels, FStride);
    else Object->Text(&R);
    if (Measuring) {
      // Mode 2 leaves the font's offset in the result, the other modes take it out again: an R.Top
      // of 22 in the example above becomes 32 or 30.
      double Down = MeasureMode(Flags) == 2 ? Area.Top : Top;
      Box = TRectD{R.Left + Area.Left, R.Top + Down, R.Right + Area.Left, R.Bottom + Down};
    }
  } else if (Measuring) {
    Box = TRectD{Box.Left, Box.Top, Box.Left, Box.Top};  // nothing to measure with
  }
  if (Clipping) SetClipRect(Saved, 1);
}

void TDIB::DrawTextRect(TQuickFont* Font, const String& Text, TRect& Rect, int32_t Flags,
                        uint32_t Color, int32_t Alpha) {
  TRectD Box{double(Rect.Left), double(Rect.Top), double(Rect.Right), double(Rect.Bottom)};
  DrawText(Font, Text, Box, Flags, Color, Alpha);
  // Without measuring, the caller's rectangle is left alone.
  if (MeasureMode(Flags) != 0) Rect = Rounded(Box);
}
