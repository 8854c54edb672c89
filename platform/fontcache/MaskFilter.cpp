/*
 * Shapes a glyph's coverage in two separate stages. A 256-entry table, built once from sharpness
 * and filter, maps single pixel values. A later pass over the finished mask handles the filters
 * that need neighbouring pixels. That pass works in place, and filters that spread ink first
 * enlarge the mask and move its origin, so the glyph stays put relative to the pen.
 */
#include <algorithm>
#include <cmath>

#include "platform/fontcache/GlyphSource.h"

namespace {

// Ordinals of TQFFilter.
enum : int16_t {
  // The values count up from 0, so QFF_Blur is 5. They are compared with a plain int16_t, so the
  // order must not change.
  QFF_None, QFF_Default, QFF_Sharper, QFF_Smoother, QFF_Greyscale, QFF_Blur,
  QFF_LightShadow, QFF_StrongShadow, QFF_Glow, QFF_OutGlow
};

// Grows the mask by Margin pixels on every side.
void Pad(TGlyphImage& Image, int Margin) {
  int W = Image.Width + 2 * Margin, H = Image.Height + 2 * Margin;
  std::vector<uint8_t> Out(size_t(W) * H, 0);
  for (int Y = 0; Y < Image.Height; ++Y)
    std::copy_n(&Image.Mask[size_t(Y) * Image.Width], Image.Width,
                &Out[size_t(Y + Margin) * W + Margin]);
  Image.Mask.swap(Out);
  Image.Width = W;
  Image.Height = H;
  // With Margin 2, ink at Left 3 is now column 2 of a mask that starts at 1.
  Image.Left -= Margin;
  Image.Top -= Margin;
}

// Box blur of radius 1, separable; Weights {side, centre, side} sum to 4 or 3.
std::vector<uint8_t> Blur(const std::vector<uint8_t>& In, int W, int H, int Side, int Centre) {
  // Dividing by the weight sum keeps flat areas at their level. Pixels outside count as 0, so ink
  // spreads outwards only as far as the mask was padded.
  int Sum = 2 * Side + Centre;
  std::vector<uint8_t> Tmp(In.size()), Out(In.size());
  auto At = [&](const std::vector<uint8_t>& M, int X, int Y) {
    return (X < 0 || Y < 0 || X >= W || Y >= H) ? 0 : int(M[size_t(Y) * W + X]);
  };
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      Tmp[size_t(Y) * W + X] = uint8_t(
          (Side * At(In, X - 1, Y) + Centre * At(In, X, Y) + Side * At(In, X + 1, Y)) / Sum);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      Out[size_t(Y) * W + X] = uint8_t(
          (Side * At(Tmp, X, Y - 1) + Centre * At(Tmp, X, Y) + Side * At(Tmp, X, Y + 1)) / Sum);
  return Out;
}

void Glow(TGlyphImage& Image, bool Outer) {
  Pad(Image, 2);
  auto Halo = Blur(Blur(Image.Mask, Image.Width, Image.Height, 1, 1), Image.Width,
                   Image.Height, 1, 1);
  for (size_t I = 0; I < Halo.size(); ++I) {
    // A halo value of 100 is stored as 50 for the inner glow and 75 for the outer one. The maximum
    // keeps the glyph itself at full strength.
    int H = std::min(255, Halo[I] * (Outer ? 3 : 2) / 2);
    Image.Mask[I] = uint8_t(std::max<int>(Image.Mask[I], H / 2));
  }
}

void Shadow(TGlyphImage& Image, int Strength) {
  Pad(Image, 2);
  auto Soft = Blur(Image.Mask, Image.Width, Image.Height, 1, 2);
  // The shadow falls one pixel right and down.
  Image.Shadow.assign(Soft.size(), 0);
  // Row 0 and column 0 have no upper left neighbour and stay 0. The blur reaches one pixel and the
  // shift one more, which the margin of 2 takes up.
  for (int Y = 1; Y < Image.Height; ++Y)
    for (int X = 1; X < Image.Width; ++X)
      Image.Shadow[size_t(Y) * Image.Width + X] =
          uint8_t(Soft[size_t(Y - 1) * Image.Width + X - 1] * Strength / 256);
}

}  // namespace

TCoverageCurve::TCoverageCurve(const TFontAcquireParams& Params) {
  // Sharpness above 1 lifts the faint edge pixels (a gamma), below 1 softens them.
  double Gamma = std::clamp(double(Params.Sharpness), 0.1, 10.0);
  // The filter factor comes after the clamp, so Gamma can reach 13.
  if (Params.Filter == QFF_Sharper) Gamma *= 1.3;
  if (Params.Filter == QFF_Smoother) Gamma *= 0.85;
  // 0 and 255 map to themselves. With Gamma 2, an input of 64 becomes 128.
  for (int I = 0; I < 256; ++I)
    Table[I] = uint8_t(std::lrint(255.0 * std::pow(I / 255.0, 1.0 / Gamma)));
}

void ApplyMaskFilter(TGlyphImage& Image, int16_t Filter) {
  // An empty glyph such as a space must not gain a margin.
  if (Image.Width == 0 || Image.Height == 0) return;
  switch (Filter) {
    case QFF_Smoother: Image.Mask = Blur(Image.Mask, Image.Width, Image.Height, 1, 6); break;
    case QFF_Blur: Pad(Image, 1); Image.Mask = Blur(Image.Mask, Image.Width, Image.Height, 1, 1); break;
    case QFF_LightShadow: Shadow(Image, 110); break;
    case QFF_StrongShadow: Shadow(Image, 220); break;
    case QFF_Glow: Glow(Image, false); break;
    case QFF_OutGlow: Glow(Image, true); break;
    default: break;
  }
}
