// Anti-aliased shapes: discs, rings, soft discs, ellipses, glows, shadings, angular patterns
// and lines. Each row's coverage is computed into a float array first, then written through
// the pixel mode's coverage callback. Pixel (x, y) is sampled at its integer position.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "graphics/DIBPixels.h"

namespace {

// Rows of coverage for one shape call: the clipped box and two scratch rows.
struct TShapeRows {
  TRect Box;
  std::vector<float> Cover;
  std::vector<int32_t> Weight;
  float Alpha256 = 0;

  bool Begin(const TDIB& DIB, TRect R, float Alpha) {
    if (!(Alpha > 0) || !DIB.ClipPaint(R)) return false;
    Box = R;
    // Rows padded to a multiple of 8 so the loops run on whole vectors.
    size_t N = size_t((R.Width() + 7) & ~7);
    Cover.assign(N, 0.0f);
    Weight.assign(N, 0);
    Alpha256 = std::min(Alpha, 1.0f) * 256.0f;
    return true;
  }
  // Converts Cover[From..To) to weights and writes them at row Y.
  void Write(TDIB& DIB, int32_t Y, uint32_t Color, int32_t From, int32_t To) {
    for (int32_t i = From; i < To; ++i)
      Weight[i] = int32_t(std::lrint(std::clamp(Cover[i], 0.0f, 1.0f) * Alpha256));
    RowCoverage(DIB, DIB.PixelAddress(Box.Left + From, Y), To - From, Color, Weight.data() + From);
  }
  void Write(TDIB& DIB, int32_t Y, uint32_t Color) { Write(DIB, Y, Color, 0, Box.Width()); }
};

// The box of a shape with radii RX, RY round (CX, CY), with the half-pixel margin.
TRect RoundBox(float CX, float CY, float RX, float RY) {
  return TRect(int32_t(std::nearbyint(CX - RX - 0.5f)) + 1, int32_t(std::nearbyint(CY - RY - 0.5f)) + 1,
               int32_t(std::nearbyint(CX + RX + 0.5f)), int32_t(std::nearbyint(CY + RY + 0.5f)));
}

inline float Clamp01(float V) { return std::clamp(V, 0.0f, 1.0f); }

// Coverage of a disc of radius R, cut by an inner circle of radius RI when RI > 0.
inline float DiscCover(float D2, float R, float RI) {
  float C = Clamp01((R * R - D2) / (2.0f * R));
  if (RI > 0) C *= Clamp01((D2 - RI * RI) / (2.0f * RI));
  return C;
}

// The inner edge of a ring lies one pixel inside the given inner radius.
inline float RingInner(float InnerRadius) {
  return InnerRadius > 1 ? std::max(InnerRadius - 1.0f, 1.0f / 1024.0f) : 0.0f;
}

}  // namespace

void TDIB::FillDisc(float CX, float CY, float InnerRadius, float Radius, uint32_t Color, float Alpha) {
  if (!(Radius > 0)) return;
  const float RI = RingInner(InnerRadius);
  if (RI == 0) { FillDiscSpans(CX, CY, Radius, Color, Alpha); return; }
  TShapeRows Rows;
  if (!Rows.Begin(*this, RoundBox(CX, CY, Radius, Radius), Alpha)) return;
  const int32_t N = Rows.Box.Width();
  for (int32_t Y = Rows.Box.Top; Y < Rows.Box.Bottom; ++Y) {
    const float DY = float(Y) - CY, DY2 = DY * DY;
    for (int32_t i = 0; i < N; ++i) {
      float DX = float(Rows.Box.Left + i) - CX;
      Rows.Cover[i] = DiscCover(DX * DX + DY2, Radius, RI);
    }
    Rows.Write(*this, Y, Color);
  }
}

// A disc whose interior (within radius - 1) is filled as spans; only the rims get coverage.
void TDIB::FillDiscSpans(float CX, float CY, float Radius, uint32_t Color, float Alpha) {
  TShapeRows Rows;
  if (!Rows.Begin(*this, RoundBox(CX, CY, Radius, Radius), Alpha)) return;
  const int32_t N = Rows.Box.Width(), Left = Rows.Box.Left;
  const int32_t SpanAlpha = int32_t(std::lrint(Rows.Alpha256));
  const float Inside = Radius - 1.0f;
  for (int32_t Y = Rows.Box.Top; Y < Rows.Box.Bottom; ++Y) {
    const float DY = float(Y) - CY, DY2 = DY * DY;
    int32_t From = N, To = N;  // the span fully inside, as indices into the row
    if (Inside > 0 && DY2 <= Inside * Inside) {
      float Half = std::sqrt(Inside * Inside - DY2);
      From = std::clamp(int32_t(std::ceil(CX - Half)) - Left, 0, N);
      To = std::clamp(int32_t(std::floor(CX + Half)) + 1 - Left, From, N);
    }
    // Coverage only where the rims are; the span between is filled whole.
    auto Rim = [&](int32_t A, int32_t B) {
      for (int32_t i = A; i < B; ++i) {
        float DX = float(Left + i) - CX;
        Rows.Cover[i] = DiscCover(DX * DX + DY2, Radius, 0);
      }
    };
    Rim(0, From);
    Rim(To, N);
    Rows.Write(*this, Y, Color, 0, From);
    if (To > From) FillRectAlpha(TRect(Left + From, Y, Left + To, Y + 1), Color, SpanAlpha);
    Rows.Write(*this, Y, Color, To, N);
  }
}

void TDIB::FillSoftDisc(float CX, float CY, float InnerRadius, float Radius, uint32_t Color, float Alpha,
                        int32_t Flags) {
  const float Span = Radius - InnerRadius;
  if (!(Span > 0)) return;
  TShapeRows Rows;
  if (!Rows.Begin(*this, RoundBox(CX, CY, Radius, Radius), Alpha)) return;
  const int32_t N = Rows.Box.Width();
  for (int32_t Y = Rows.Box.Top; Y < Rows.Box.Bottom; ++Y) {
    const float DY = float(Y) - CY, DY2 = DY * DY;
    for (int32_t i = 0; i < N; ++i) {
      float DX = float(Rows.Box.Left + i) - CX;
      float D = std::sqrt(DX * DX + DY2);
      float F = 1.0f - Clamp01((D - InnerRadius) / Span);
      // A smooth step reads as a soft shadow; the flag squares it for a steeper fade.
      F = (Flags & 1) ? F * F : F * F * (3.0f - 2.0f * F);
      Rows.Cover[i] = F * Clamp01(Radius - D);
    }
    Rows.Write(*this, Y, Color);
  }
}

void TDIB::FillEllipse(float CX, float CY, float Radius, float Aspect, uint32_t Color, float Alpha,
                       int32_t Flags) {
  const float RY = Radius * Aspect;
  if (!(Radius > 0) || !(RY > 0)) return;
  TShapeRows Rows;
  if (!Rows.Begin(*this, RoundBox(CX, CY, Radius, RY), Alpha)) return;
  const float IX2 = 1.0f / (Radius * Radius), IY2 = 1.0f / (RY * RY);
  // Flag bit 0 spreads the edge over two pixels.
  const float Edge = (Flags & 1) ? 0.5f : 1.0f;
  const int32_t N = Rows.Box.Width();
  for (int32_t Y = Rows.Box.Top; Y < Rows.Box.Bottom; ++Y) {
    const float DY = float(Y) - CY;
    for (int32_t i = 0; i < N; ++i) {
      float DX = float(Rows.Box.Left + i) - CX;
      float F = DX * DX * IX2 + DY * DY * IY2;
      // Distance inside the edge to first order: (1 - F) / |grad F|.
      float G = 2.0f * std::sqrt(DX * DX * IX2 * IX2 + DY * DY * IY2 * IY2);
      Rows.Cover[i] = G > 1e-12f ? Clamp01((1.0f - F) / G * Edge) : 1.0f;
    }
    Rows.Write(*this, Y, Color);
  }
}

void TDIB::FillGlow(float CX, float CY, float InnerRadius, float Radius, uint32_t Color, float Alpha,
                    float Falloff) {
  const float Span = Radius - InnerRadius;
  if (!(Span > 0)) return;
  TShapeRows Rows;
  if (!Rows.Begin(*this, RoundBox(CX, CY, Radius, Radius), Alpha)) return;
  const float K = std::log(std::max(0.0f, Falloff) + 1.0f);
  const float Tail = std::exp(-K);
  const int32_t N = Rows.Box.Width();
  for (int32_t Y = Rows.Box.Top; Y < Rows.Box.Bottom; ++Y) {
    const float DY = float(Y) - CY, DY2 = DY * DY;
    for (int32_t i = 0; i < N; ++i) {
      float DX = float(Rows.Box.Left + i) - CX;
      float T = Clamp01((std::sqrt(DX * DX + DY2) - InnerRadius) / Span);
      // Exponential decay renormalised so that it reaches nothing exactly at the radius.
      Rows.Cover[i] = K > 1e-6f ? (std::exp(-K * T) - Tail) / (1.0f - Tail) : 1.0f - T;
    }
    Rows.Write(*this, Y, Color);
  }
}

void TDIB::FillShade(const TRect& R, float CX, float CY, float Radius, float Aspect, uint32_t Color,
                     float Alpha) {
  const float RY = Radius * Aspect;
  if (!(Radius > 0) || !(RY > 0)) return;
  TShapeRows Rows;
  if (!Rows.Begin(*this, R, Alpha)) return;
  const float IX = 1.0f / Radius, IY = 1.0f / RY;
  const float Strength = std::max(Alpha, 0.0f) * 256.0f;
  const int32_t N = Rows.Box.Width();
  for (int32_t Y = Rows.Box.Top; Y < Rows.Box.Bottom; ++Y) {
    const float DY = (float(Y) - CY) * IY;
    const int32_t Phase = (Y - FDitherY) & 3;
    for (int32_t i = 0; i < N; ++i) {
      const int32_t X = Rows.Box.Left + i;
      float DX = (float(X) - CX) * IX;
      float S = 1.0f - std::min(1.0f, DX * DX + DY * DY);
      // Ordered dithering of the weight hides the banding of a wide, faint ramp.
      float Dither = DitherColumn[(X + 2 * Phase - FDitherX) & 3] + float(Phase) * 0.0625f;
      Rows.Weight[i] = std::clamp(int32_t(std::floor(S * S * Strength + Dither)), 0, 256);
    }
    RowCoverage(*this, PixelAddress(Rows.Box.Left, Y), N, Color, Rows.Weight.data());
  }
}

void TDIB::FillAngularPattern(float CX, float CY, float InnerRadius, float Radius, uint32_t Color,
                              float Alpha, int32_t Kind, int32_t Count, float Width, float Strength,
                              float Minimum, float Rotation) {
  if (!(Radius > 0)) return;
  TShapeRows Rows;
  if (!Rows.Begin(*this, RoundBox(CX, CY, Radius, Radius), Alpha)) return;
  const float RI = RingInner(InnerRadius);
  const float Period = 2.0f * std::numbers::pi_v<float> / float(std::max(1, Count));
  const float HalfWidth = std::max(Width * 0.5f, 1e-6f);
  const float Min = Clamp01(Minimum);
  const int32_t Shape = Kind & 15;
  const int32_t N = Rows.Box.Width();
  for (int32_t Y = Rows.Box.Top; Y < Rows.Box.Bottom; ++Y) {
    const float DY = float(Y) - CY, DY2 = DY * DY;
    for (int32_t i = 0; i < N; ++i) {
      float DX = float(Rows.Box.Left + i) - CX;
      float D2 = DX * DX + DY2;
      float Base = DiscCover(D2, Radius, RI);
      if (Base <= 0) { Rows.Cover[i] = 0; continue; }
      // Angular distance to the nearest lobe centre (lobes at multiples of the period).
      float Phi = std::fmod(std::atan2(DY, DX) - Rotation, Period);
      if (Phi < 0) Phi += Period;
      float Delta = std::min(Phi, Period - Phi);
      float U = Clamp01(1.0f - Delta / HalfWidth), V;
      switch (Shape) {
        case 0: V = 0.5f + 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * Delta / Period); break;
        case 2: V = U; break;
        case 3: V = Clamp01((HalfWidth - Delta) * std::sqrt(D2) + 0.5f); break;  // hard sector, 1 px edge
        default: V = U * U * (3.0f - 2.0f * U);
      }
      float Factor = Min + (1.0f - Min) * Clamp01(Strength * V);
      // Bit 4: the lobes fade from the rim toward the centre, as light on a turned cap.
      if ((Kind & 16) && Radius > RI) Factor *= Clamp01((std::sqrt(D2) - RI) / (Radius - RI));
      Rows.Cover[i] = Base * Factor;
    }
    Rows.Write(*this, Y, Color);
  }
}

void TDIB::DrawLineAA(float X1, float Y1, float X2, float Y2, float HalfWidth, uint32_t Color,
                      uint32_t Trims, float Alpha) {
  if (!(HalfWidth > 0)) return;
  float DX = X2 - X1, DY = Y2 - Y1;
  float Len = std::sqrt(DX * DX + DY * DY);
  if (Trims != 0 && Len > 0) {
    float Start = std::min(Len * 0.5f, HalfWidth * float((Trims >> 8) & 0xFF) / 255.0f);
    float End = std::min(Len * 0.5f, HalfWidth * float(Trims >> 24) / 255.0f);
    float UX = DX / Len, UY = DY / Len;
    X1 += UX * Start; Y1 += UY * Start;
    X2 -= UX * End; Y2 -= UY * End;
    DX = X2 - X1; DY = Y2 - Y1;
    Len = std::sqrt(DX * DX + DY * DY);
  }
  const float Grow = HalfWidth + 0.5f;
  TRect Box(int32_t(std::floor(std::min(X1, X2) - Grow)), int32_t(std::floor(std::min(Y1, Y2) - Grow)),
            int32_t(std::ceil(std::max(X1, X2) + Grow)) + 1, int32_t(std::ceil(std::max(Y1, Y2) + Grow)) + 1);
  TShapeRows Rows;
  if (!Rows.Begin(*this, Box, Alpha)) return;
  const float L2 = Len * Len;
  const bool Flat = std::fabs(DY) <= 1.0f / 65536.0f;
  const float Band = Flat ? 0.0f : HalfWidth * Len / std::fabs(DY) + 1.0f;
  const int32_t Left = Rows.Box.Left, N = Rows.Box.Width();
  for (int32_t Y = Rows.Box.Top; Y < Rows.Box.Bottom; ++Y) {
    int32_t From = 0, To = N;
    if (!Flat) {
      // Only pixels within half width / |sin| of the line's crossing of this row can be hit.
      float Cross = X1 + (float(Y) - Y1) * DX / DY;
      From = std::clamp(int32_t(std::floor(Cross - Band)) - Left, 0, N);
      To = std::clamp(int32_t(std::ceil(Cross + Band)) + 1 - Left, From, N);
    }
    const float PY = float(Y) - Y1;
    for (int32_t i = From; i < To; ++i) {
      float PX = float(Left + i) - X1;
      float T = L2 > 0 ? (PX * DX + PY * DY) / L2 : 0.0f;
      float Dist;
      if (T >= 0 && T <= 1) {
        Dist = std::fabs(PX * DY - PY * DX) / Len;
      } else {
        // Round caps: the distance to the nearer end point.
        float EX = T < 0 ? PX : PX - DX, EY = T < 0 ? PY : PY - DY;
        Dist = std::sqrt(EX * EX + EY * EY);
      }
      Rows.Cover[i] = Clamp01(HalfWidth - Dist);
    }
    Rows.Write(*this, Y, Color, From, To);
  }
}
