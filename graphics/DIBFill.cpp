// Rectangle fills, frames, rounded rectangles, gradients and patterns.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/DIBPixels.h"

// Paints shapes straight into the bitmap's pixels, inside the current clip. Larger shapes are cut
// into bands that go to FillRectAlpha, which trims them here and picks a row kernel by FPixelMode;
// rounded corners go to FillDisc. Gradients build a dithered row for RowPattern, while patterns
// write pixel by pixel through a callback. Two pieces of shared state change during a call:
// FClipRect, narrowed for a corner and then put back, and the dither origin, set and cleared
// around a gradient unless the caller keeps its own. Alpha 256 is opaque.
bool TDIB::ClipPaint(TRect& R) const {
  if (!Paintable()) return false;
  R = R.Intersect(FClipRect).Intersect(Bounds());
  return !R.IsEmpty();
}

// --- FillRectAlpha

static uint32_t ScaleColorBytes(uint32_t Color, int32_t Alpha) {
  // Full alpha must leave the colour exact. Below it the bytes are scaled and rounded down, so 200
  // at alpha 128 becomes 100.
  if (Alpha >= 256) return Color;
  uint32_t Out = 0;
  for (int k = 0; k < 4; ++k) Out |= uint32_t((ColorByte(Color, k) * Alpha) >> 8) << (8 * k);
  return Out;
}

// An alpha of zero or less, or a rectangle wholly outside the clip, paints nothing; an alpha above
// 256 counts as 256. RowAdd and RowSub take no alpha, so they get a colour scaled beforehand,
// while the other kernels take the original colour.
void TDIB::FillRectAlpha(const TRect& Rect, uint32_t Color, int32_t Alpha) {
  TRect R = Rect;
  if (Alpha <= 0 || !ClipPaint(R)) return;
  Alpha = ClampAlpha(Alpha);
  const int32_t N = R.Width();
  const int32_t Bpp = FBytesPerPixel;
  const uint32_t Scaled = ScaleColorBytes(Color, Alpha);
  for (int32_t Y = R.Top; Y < R.Bottom; ++Y) {
    uint8_t* P = PixelAddress(R.Left, Y);
    switch (FPixelMode) {
      case pmAdd: RowAdd(P, N, Bpp, Scaled); break;
      case pmSubtract: RowSub(P, N, Bpp, Scaled); break;
      case pmChannel:
        // A 24-bit pixel has no byte 3, so that channel is skipped; writing it would land in the
        // next pixel.
        if (FChannel < Bpp) RowChannel(P, N, Bpp, FChannel, ColorByte(Color, FChannel), Alpha);
        break;
      default:
        // At alpha 256 the old pixels no longer matter, so a plain fill replaces the blend.
        if (Alpha < 256)
          RowBlend(P, N, Bpp, Color, Alpha);
        else if (Bpp == 4)
          RowFill32(reinterpret_cast<uint32_t*>(P), N, Color);
        else
          RowFill24(P, N, Color);
    }
  }
}

// --- frames

void TDIB::FrameRectAlpha(const TRect& R, uint32_t Color, int32_t Alpha, int32_t Width) {
  if (Width <= 0 || R.IsEmpty()) return;
  // Each band is cut to the rectangle and to the bands before it, so no pixel is blended twice.
  int32_t TopEnd = std::min(R.Bottom, R.Top + Width);
  // With height 5 and Width 3 the top band takes rows 0 to 2 and this start is max(3, 2) = 3, so
  // the bottom band gets rows 3 and 4 and the sides get no rows.
  int32_t BottomStart = std::max(TopEnd, R.Bottom - Width);
  FillRectAlpha(TRect(R.Left, R.Top, R.Right, TopEnd), Color, Alpha);
  FillRectAlpha(TRect(R.Left, BottomStart, R.Right, R.Bottom), Color, Alpha);
  int32_t LeftEnd = std::min(R.Right, R.Left + Width);
  int32_t RightStart = std::max(LeftEnd, R.Right - Width);
  FillRectAlpha(TRect(R.Left, TopEnd, LeftEnd, BottomStart), Color, Alpha);
  FillRectAlpha(TRect(RightStart, TopEnd, R.Right, BottomStart), Color, Alpha);
}

// The corner pixels at top right and bottom left belong to BottomRightColor: the top row stops one
// pixel short and the left column ends above the bottom row. The strips share no pixel, so a
// translucent edge is blended once.
void TDIB::FrameRect3D(const TRect& R, uint32_t TopLeftColor, uint32_t BottomRightColor, int32_t Alpha) {
  if (R.IsEmpty()) return;
  FillRectAlpha(TRect(R.Left, R.Top, R.Right - 1, R.Top + 1), TopLeftColor, Alpha);
  FillRectAlpha(TRect(R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1), TopLeftColor, Alpha);
  // In a rectangle one pixel high the bottom row is the top row, and drawing it would cover
  // TopLeftColor.
  if (R.Height() > 1) FillRectAlpha(TRect(R.Left, R.Bottom - 1, R.Right, R.Bottom), BottomRightColor, Alpha);
  if (R.Width() > 1) FillRectAlpha(TRect(R.Right - 1, R.Top, R.Right, R.Bottom - 1), BottomRightColor, Alpha);
}

void TDIB::FillFramedRect(const TRect& R, uint32_t FrameColor, uint32_t FillColor, int32_t Alpha,
                          int32_t Width) {
  FrameRectAlpha(R, FrameColor, Alpha, Width);
  TRect Inner = R;
  // A negative Width draws no frame, and the max keeps it from growing the interior beyond R.
  Inner.Inflate(-std::max(0, Width), -std::max(0, Width));
  FillRectAlpha(Inner, FillColor, Alpha);
}

// --- rounded rectangles

// Corner order: top left, top right, bottom left, bottom right. Each corner is drawn with the
// clip narrowed to its r x r square: a disc of radius r + 1 (a ring when RingWidth > 0), or a
// square (an L of RingWidth when framing).
void TDIB::FillRoundCorners(const TRect& R, int32_t Radius, const uint32_t* Colors, int32_t Alpha,
                            const bool* Round, int32_t RingWidth) {
  // The squares must not overlap, so callers pass a radius of at most half the shorter side.
  // FClipRect is borrowed as the drawing limit and has to be restored before returning.
  const TRect Saved = FClipRect;
  const int32_t r = Radius;
  const TRect Squares[4] = {TRect(R.Left, R.Top, R.Left + r, R.Top + r),
                            TRect(R.Right - r, R.Top, R.Right, R.Top + r),
                            TRect(R.Left, R.Bottom - r, R.Left + r, R.Bottom),
                            TRect(R.Right - r, R.Bottom - r, R.Right, R.Bottom)};
  // Centres sit on the pixel just inside each square. For a span of 0 to 20 and r = 5 they are 5
  // and 14, both five pixels from their outer edge pixels 0 and 19, which keeps the corners
  // symmetrical.
  const float CX[4] = {float(R.Left + r), float(R.Right - r - 1), float(R.Left + r), float(R.Right - r - 1)};
  const float CY[4] = {float(R.Top + r), float(R.Top + r), float(R.Bottom - r - 1), float(R.Bottom - r - 1)};
  for (int i = 0; i < 4; ++i) {
    // Intersecting with the saved clip, not the previous corner's, keeps the caller's limit and
    // starts each corner afresh.
    FClipRect = Saved.Intersect(Squares[i]);
    if (FClipRect.IsEmpty()) continue;
    if (Round[i]) {
      // The ring's inner edge (one inside the inner radius) meets the straight bands' inner side.
      float Inner = RingWidth > 0 ? float(r + 1 - RingWidth) : 0.0f;
      // With r = 8 and RingWidth = 2 the ring runs from radius 7 to 9. FillDisc takes its opacity
      // as a fraction, hence the division by 256.
      FillDisc(CX[i], CY[i], Inner, float(r + 1), Colors[i], float(Alpha) / 256.0f);
    } else if (RingWidth > 0) {
      const TRect& S = Squares[i];
      // A ring wider than the square would make the L spill out of it.
      int32_t W = std::min(RingWidth, r);
      bool Top = i < 2, Left = (i & 1) == 0;
      TRect Band(S.Left, Top ? S.Top : S.Bottom - W, S.Right, Top ? S.Top + W : S.Bottom);
      // The side piece leaves out the rows of Band, so the L's elbow is painted once; when W
      // equals r it is empty.
      TRect Side(Left ? S.Left : S.Right - W, Top ? S.Top + W : S.Top, Left ? S.Left + W : S.Right,
                 Top ? S.Bottom : S.Bottom - W);
      FillRectAlpha(Band, Colors[i], Alpha);
      FillRectAlpha(Side, Colors[i], Alpha);
    } else {
      FillRectAlpha(Squares[i], Colors[i], Alpha);
    }
  }
  FClipRect = Saved;
}

// Half the shorter side is the limit, so a 30 x 11 rectangle gets at most 5 and opposite corners
// cannot overlap. The rectangle must not have a negative size, or the clamp bounds would be
// reversed.
static int32_t CornerRadius(const TRect& R, int32_t Radius) {
  return std::clamp(Radius, 0, std::min(R.Width(), R.Height()) / 2);
}

// The body is a full-width middle band plus top and bottom bands between the corner squares. These
// parts do not overlap, so translucent colours stay even. With r = 0 the middle band is already
// the whole rectangle.
void TDIB::FillRoundRect(const TRect& R, int32_t Radius, uint32_t Color, int32_t Alpha, bool RoundTopLeft,
                         bool RoundTopRight, bool RoundBottomLeft, bool RoundBottomRight) {
  if (R.IsEmpty() || Alpha <= 0) return;
  const int32_t r = CornerRadius(R, Radius);
  FillRectAlpha(TRect(R.Left, R.Top + r, R.Right, R.Bottom - r), Color, Alpha);
  if (r == 0) return;
  FillRectAlpha(TRect(R.Left + r, R.Top, R.Right - r, R.Top + r), Color, Alpha);
  FillRectAlpha(TRect(R.Left + r, R.Bottom - r, R.Right - r, R.Bottom), Color, Alpha);
  const uint32_t Colors[4] = {Color, Color, Color, Color};
  const bool Round[4] = {RoundTopLeft, RoundTopRight, RoundBottomLeft, RoundBottomRight};
  FillRoundCorners(R, r, Colors, Alpha, Round, 0);
}

// The colour of row Y of a flag-1 gradient over R, rounded per channel.
static uint32_t GradientRowColor(const TRect& R, int32_t Y, uint32_t Top, uint32_t Bottom) {
  // The end colours lie one step outside the rectangle: three rows from 0 to 200 give 50, 100 and
  // 150. This must stay the same formula as the gfNoEnds case of FillGradientRows, or the corners
  // would differ in tone from the bands.
  float T = float(Y - R.Top + 1) / float(R.Height() + 1);
  uint32_t Out = 0;
  for (int k = 0; k < 4; ++k) {
    float A = ColorByte(Top, k), B = ColorByte(Bottom, k);
    float V = std::nearbyint(A + (B - A) * T);
    Out |= uint32_t(std::clamp(V, 0.0f, 255.0f)) << (8 * k);
  }
  return Out;
}

void TDIB::FillRoundRectGradient(const TRect& R, int32_t Radius, uint32_t TopColor, uint32_t BottomColor,
                                 int32_t Alpha, bool RoundTopLeft, bool RoundTopRight,
                                 bool RoundBottomLeft, bool RoundBottomRight) {
  if (R.IsEmpty() || Alpha <= 0 || !Paintable()) return;
  const int32_t r = CornerRadius(R, Radius);
  // The ramp always spans the whole rectangle; each part only narrows what is painted.
  const TRect Parts[3] = {TRect(R.Left, R.Top + r, R.Right, R.Bottom - r),
                          TRect(R.Left + r, R.Top, R.Right - r, R.Top + r),
                          TRect(R.Left + r, R.Bottom - r, R.Right - r, R.Bottom)};
  // Passing R as the full rectangle also anchors the dither at one corner for all three parts, so
  // the pattern runs on across their seams.
  for (const TRect& Part : Parts) FillGradientRows(R, Part, TopColor, BottomColor, Alpha, gfNoEnds);
  if (r == 0) return;
  // Corners are painted in one solid colour, not a ramp. The top pair takes the colour of the row
  // just below its squares, the bottom pair that of the row just above.
  const uint32_t TopRow = GradientRowColor(R, R.Top + r, TopColor, BottomColor);
  const uint32_t BottomRow = GradientRowColor(R, R.Bottom - r - 1, TopColor, BottomColor);
  const uint32_t Colors[4] = {TopRow, TopRow, BottomRow, BottomRow};
  const bool Round[4] = {RoundTopLeft, RoundTopRight, RoundBottomLeft, RoundBottomRight};
  FillRoundCorners(R, r, Colors, Alpha, Round, 0);
}

void TDIB::FrameRoundRect(const TRect& R, int32_t Radius, int32_t Width, uint32_t Color, int32_t Alpha,
                          bool RoundTopLeft, bool RoundTopRight, bool RoundBottomLeft,
                          bool RoundBottomRight) {
  // A rectangle at most one pixel wide or high gets no frame at all.
  if (std::min(R.Width(), R.Height()) <= 1 || Width <= 0 || Alpha <= 0) return;
  const int32_t r = CornerRadius(R, Radius);
  if (r == 0) { FrameRectAlpha(R, Color, Alpha, Width); return; }
  // Opposite bands may meet but not cross: a 10 x 7 rectangle with Width 5 gets 3.
  const int32_t W = std::min(Width, std::min(R.Width(), R.Height()) / 2);
  FillRectAlpha(TRect(R.Left + r, R.Top, R.Right - r, R.Top + W), Color, Alpha);
  FillRectAlpha(TRect(R.Left + r, R.Bottom - W, R.Right - r, R.Bottom), Color, Alpha);
  FillRectAlpha(TRect(R.Left, R.Top + r, R.Left + W, R.Bottom - r), Color, Alpha);
  FillRectAlpha(TRect(R.Right - W, R.Top + r, R.Right, R.Bottom - r), Color, Alpha);
  const uint32_t Colors[4] = {Color, Color, Color, Color};
  const bool Round[4] = {RoundTopLeft, RoundTopRight, RoundBottomLeft, RoundBottomRight};
  FillRoundCorners(R, r, Colors, Alpha, Round, W);
}

// --- gradients

void TDIB::FillGradient(const TRect& R, uint32_t TopColor, uint32_t BottomColor, int32_t Alpha,
                        int32_t Flags) {
  // The same rectangle serves as ramp and painted part, so clipping hides rows without shifting
  // the colours.
  FillGradientRows(R, R, TopColor, BottomColor, Alpha, Flags);
}

// Rows of the gradient over Full, painted where Part meets the clip.
void TDIB::FillGradientRows(const TRect& Full, const TRect& Part, uint32_t TopColor, uint32_t BottomColor,
                            int32_t Alpha, int32_t Flags) {
  TRect C = Part;
  // The channel mode has no gradient form and paints nothing.
  if (Alpha <= 0 || FPixelMode == pmChannel || !ClipPaint(C)) return;
  Alpha = ClampAlpha(Alpha);
  const bool OwnDither = !(Flags & gfKeepDither);
  // Anchoring the dither at the full rectangle makes the pattern move with the shape. With
  // gfKeepDither the caller's origin stays in force, which lets neighbouring fills share one
  // pattern.
  if (OwnDither) SetDitherOrigin(Full.Left, Full.Top);
  const int32_t H = Full.Height(), N = C.Width(), Bpp = FBytesPerPixel;
  const float Scale = float(Alpha) / 256.0f;
  std::vector<uint8_t> Row(size_t(N) * Bpp);
  for (int32_t Y = C.Top; Y < C.Bottom; ++Y) {
    // Five rows run 0, 0.25 up to 1 with the ends, or 1/6 up to 5/6 without them. The max avoids
    // dividing by zero for a single row, which then takes TopColor.
    float T = (Flags & gfNoEnds) ? float(Y - Full.Top + 1) / float(H + 1)
                                 : float(Y - Full.Top) / float(std::max(1, H - 1));
    // Squaring keeps the ramp near TopColor for longer: halfway down, 0.5 becomes 0.25.
    if (Flags & gfQuadratic) T *= T;
    uint8_t Pattern[4][4];
    for (int k = 0; k < 4; ++k) {
      float A = ColorByte(TopColor, k), B = ColorByte(BottomColor, k);
      // The colour is multiplied by alpha here because RowPattern only fades the destination
      // before adding the pattern.
      float V = (A + (B - A) * T) * Scale;
      // Adding k staggers the channels by a row, so their dither steps do not all fall on the same
      // pixels.
      int32_t Phase = (k + Y - FDitherY) & 3;
      for (int j = 0; j < 4; ++j) {
        // The column counts from the dither origin, not from the clipped edge, so repainting a
        // smaller area gives the same pixels.
        float D = DitherColumn[(j + C.Left + 2 * Phase - FDitherX) & 3];
        // The fraction decides how many columns round up: for V = 100.6 in phase 0 the four
        // offsets give 100, 100, 101 and 101.
        float X = std::nearbyint(V + float(Phase) * 0.0625f - 0.49999997f + D);
        Pattern[j][k] = uint8_t(std::clamp(X, 0.0f, 255.0f));
      }
    }
    // The four-pixel pattern repeated over the row, then written by the pixel mode.
    for (int32_t i = 0; i < std::min(N, 4); ++i) std::memcpy(&Row[size_t(i) * Bpp], Pattern[i], size_t(Bpp));
    // The filled part doubles at each step. For N = 10 it copies 4 pixels and then the last 2;
    // source and target never overlap, as memcpy requires.
    for (int32_t Done = 4; Done < N; Done *= 2)
      std::memcpy(&Row[size_t(Done) * Bpp], Row.data(), size_t(std::min(Done, N - Done)) * Bpp);
    RowPattern(PixelAddress(C.Left, Y), N * Bpp, Row.data(), Alpha, FPixelMode);
  }
  if (OwnDither) ClearDitherOrigin();
}

void TDIB::FillPattern(const TRect& Rect, uint32_t Color1, uint32_t Color2, int32_t Alpha, int32_t Kind) {
  TRect R = Rect;
  if (Alpha <= 0 || !ClipPaint(R)) return;
  const int32_t W = ClampAlpha(Alpha), Bpp = FBytesPerPixel;
  for (int32_t Y = R.Top; Y < R.Bottom; ++Y) {
    // Two pixels of each colour per period of four; kind 1 slides the period along the rows.
    int32_t Shift = Kind == 1 ? Y - FDitherY : 0;
    uint8_t* P = PixelAddress(R.Left, Y);
    for (int32_t X = R.Left; X < R.Right; ++X, P += Bpp) {
      // Masking with 3 also works left of the origin, where the difference is negative. With kind
      // 1 the stripes move one pixel left per row and become diagonal.
      bool First = ((X - FDitherX + Shift) & 3) < 2;
      FWritePixelCov(this, P, First ? Color1 : Color2, W);
    }
  }
}

// --- FillRectAA

namespace {
// To is exclusive, and Cover is 256 for whole pixels.
struct TCoverSpan {
  int32_t From, To, Cover;  // pixels From..To-1 covered Cover / 256
};

// Splits [A, B) in 1/256 pixel into a partly covered first pixel, whole pixels and a partly
// covered last pixel.
int SplitSpan(int32_t A, int32_t B, TCoverSpan* Out) {
  int Count = 0;
  if (B <= A) return 0;
  // B is exclusive, so B - 1 finds the last pixel touched; an edge exactly on a pixel border adds
  // no empty pixel.
  int32_t FirstPixel = A >> 8, LastPixel = (B - 1) >> 8;
  if (FirstPixel == LastPixel) {
    Out[Count++] = {FirstPixel, FirstPixel + 1, B - A};
    return Count;
  }
  int32_t Start = FirstPixel;
  // For 128 to 640 the result is pixel 0 at 128, pixel 1 at 256 and pixel 2 at 128. Edges on a
  // pixel border skip the partial entries, so there are at most three spans.
  if (A & 255) Out[Count++] = {FirstPixel, FirstPixel + 1, 256 - (A & 255)}, ++Start;
  int32_t End = (B & 255) ? LastPixel : LastPixel + 1;
  if (End > Start) Out[Count++] = {Start, End, 256};
  if (B & 255) Out[Count++] = {LastPixel, LastPixel + 1, B & 255};
  return Count;
}
}  // namespace

// The tables are built once, on the first call, and stay valid for the life of the program. They
// map 0 to 0 and 256 to 256 and lift what lies between: curve 3, the square root, turns 64 into
// 128. Curve numbers outside 0 to 3 are clamped.
const int32_t* DIBCoverageCurve(int32_t Curve) {
  static const auto Tables = [] {
    static int32_t T[4][257];
    const double Powers[4] = {1.0, 5.0 / 6.0, 2.0 / 3.0, 0.5};
    for (int c = 0; c < 4; ++c)
      for (int j = 0; j <= 256; ++j) T[c][j] = int32_t(std::nearbyint(std::pow(j / 256.0, Powers[c]) * 256.0));
    return &T;
  }();
  return (*Tables)[std::clamp(Curve, 0, 3)];
}

// R is in 1/256 pixel. The spans of both axes form a grid of at most nine rectangles, each with a
// single coverage, so the large inner part still runs through the fast row fills.
void TDIB::FillRectAA(const TRect& R, uint32_t Color, int32_t Alpha, int32_t Curve) {
  if (Alpha <= 0) return;
  const int32_t* Table = DIBCoverageCurve(Curve);
  TCoverSpan Cols[3], Rows[3];
  int NC = SplitSpan(R.Left, R.Right, Cols), NR = SplitSpan(R.Top, R.Bottom, Rows);
  for (int i = 0; i < NR; ++i)
    for (int j = 0; j < NC; ++j) {
      // A corner half covered both ways has 128 x 128 / 256 = 64, a quarter. The curve is applied
      // to this product, not to each axis.
      int32_t Cover = (Rows[i].Cover * Cols[j].Cover) >> 8;
      int32_t A = Cover >= 256 ? Alpha : (Alpha * Table[Cover]) >> 8;
      FillRectAlpha(TRect(Cols[j].From, Rows[i].From, Cols[j].To, Rows[i].To), Color, A);
    }
}

// --- whole-pixel adjustments

void TDIB::SetOpaque(const TRect& Rect) {
  TRect R = Rect;
  if (FBitCount != 32 || !ClipPaint(R)) return;
  for (int32_t Y = R.Top; Y < R.Bottom; ++Y) {
    uint32_t* P = reinterpret_cast<uint32_t*>(PixelAddress(R.Left, Y));
    for (int32_t i = 0, N = R.Width(); i < N; ++i) P[i] |= 0xFF000000u;
  }
}

// The factor applies to all bytes of a pixel, so in a 32-bit bitmap alpha is scaled too.
void TDIB::ScaleColours(const TRect& Rect, float Factor) {
  TRect R = Rect;
  if (!ClipPaint(R)) return;
  // Fixed point with 256 as 1.0; a negative factor counts as 0 and blacks the area out.
  const int32_t F = int32_t(std::lrint(std::max(0.0f, Factor) * 256.0f));
  if (F == 256) return;
  const int32_t N = R.Width() * FBytesPerPixel;
  for (int32_t Y = R.Top; Y < R.Bottom; ++Y) {
    uint8_t* P = PixelAddress(R.Left, Y);
    // At factor 1.5 a byte of 200 would reach 300 and is held at 255 instead of wrapping.
    for (int32_t i = 0; i < N; ++i) P[i] = uint8_t(std::min(255, (P[i] * F) >> 8));
  }
}

// Works on the bitmap bounds alone and ignores the clip, unlike Unpremultiply. The pixels are
// changed in place, so a second call darkens translucent ones again.
void TDIB::Premultiply(const TRect& Rect) {
  TRect R = Rect.Intersect(Bounds());
  if (FBitCount != 32 || !FPixels || R.IsEmpty()) return;
  for (int32_t Y = R.Top; Y < R.Bottom; ++Y) {
    uint8_t* P = PixelAddress(R.Left, Y);
    for (int32_t i = 0, N = R.Width(); i < N; ++i, P += 4) {
      int A = P[3];
      // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 100.
      for (int k = 0; k < 3; ++k) P[k] = uint8_t((P[k] * A + 127) / 255);
    }
  }
}

void TDIB::Unpremultiply(const TRect& Rect) {
  TRect R = Rect;
  if (FBitCount != 32 || !ClipPaint(R)) return;
  for (int32_t Y = R.Top; Y < R.Bottom; ++Y) {
    uint8_t* P = PixelAddress(R.Left, Y);
    for (int32_t i = 0, N = R.Width(); i < N; ++i, P += 4) {
      int A = P[3];
      // Alpha 0 would divide by zero and holds no colour to recover; alpha 255 needs no change.
      if (A == 0 || A == 255) continue;
      uint32_t C = uint32_t(A) << 24;
      // The division rounds down, so 100 at alpha 128 returns 199, not the 200 it may have come
      // from. The min catches colour bytes larger than their alpha.
      for (int k = 0; k < 3; ++k) C |= uint32_t(std::min(255, P[k] * 255 / A)) << (8 * k);
      FWritePixel(this, P, C);
    }
  }
}
