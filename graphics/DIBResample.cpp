// Resampling between bitmaps: nearest neighbour, super-sampling (area average) and Lanczos,
// as one separable pass of weighted taps per axis.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "graphics/DIBPixels.h"

namespace {

struct TTap {
  int32_t Index;
  float Weight;
};

// The taps of every output pixel along one axis.
struct TAxis {
  std::vector<int32_t> Start;  // into Taps, one more than outputs
  std::vector<TTap> Taps;
};

enum TEdge { edClampBitmap, edClampRect, edZero };

float Lanczos3(float X) {
  X = std::fabs(X);
  if (X < 1e-6f) return 1.0f;
  if (X >= 3.0f) return 0.0f;
  const float P = std::numbers::pi_v<float> * X;
  return 3.0f * std::sin(P) * std::sin(P / 3.0f) / (P * P);
}

// Output pixels Out0..Out1-1 sample source position (o + 0.5 - Origin) / Factor - 0.5 + Src0.
// Lo..Hi is what may be read; Rect0..Rect1 is the source rectangle.
TAxis MakeAxis(int32_t Out0, int32_t Out1, double Origin, double Factor, int32_t Src0, int32_t Rect0,
               int32_t Rect1, int32_t Lo, int32_t Hi, int32_t Kind, TEdge Edge) {
  TAxis A;
  A.Start.push_back(0);
  auto Push = [&](int32_t I, float W) {
    if (Edge == edZero && (I < Rect0 || I >= Rect1)) return;  // the constant border adds nothing
    int32_t L = Edge == edClampRect ? Rect0 : Lo, H = Edge == edClampRect ? Rect1 - 1 : Hi - 1;
    A.Taps.push_back({std::clamp(I, L, H), W});
  };
  for (int32_t O = Out0; O < Out1; ++O) {
    const double Center = (O + 0.5 - Origin) / Factor - 0.5 + Src0;
    if (Kind == siNearest) {
      Push(int32_t(std::floor(Center + 0.5)), 1.0f);
    } else if (Kind == siSuper) {
      // The source interval under the output pixel, each source pixel weighted by overlap.
      const double A0 = (O - Origin) / Factor + Src0, A1 = (O + 1 - Origin) / Factor + Src0;
      const double Span = std::max(A1 - A0, 1e-9);
      for (int32_t I = int32_t(std::floor(A0)); I < int32_t(std::ceil(A1)); ++I) {
        double Overlap = std::min<double>(A1, I + 1) - std::max<double>(A0, I);
        if (Overlap > 0) Push(I, float(Overlap / Span));
      }
    } else {
      // Lanczos 3, widened when shrinking so that it also filters.
      const double Scale = std::min(1.0, Factor);
      const double Reach = 3.0 / Scale;
      size_t First = A.Taps.size();
      float Sum = 0;
      for (int32_t I = int32_t(std::floor(Center - Reach)) + 1; I <= int32_t(std::ceil(Center + Reach)) - 1; ++I) {
        float W = Lanczos3(float((I - Center) * Scale));
        if (W == 0) continue;
        Push(I, W);
        Sum += W;
      }
      // Normalised over every tap, so that a constant border really adds nothing.
      if (Sum != 0)
        for (size_t T = First; T < A.Taps.size(); ++T) A.Taps[T].Weight /= Sum;
    }
    A.Start.push_back(int32_t(A.Taps.size()));
  }
  return A;
}

}  // namespace

bool TDIB::StretchTo(TDIB* Dest, const TRect& SourceRect, const TRect& DestRect, double FactorX,
                     double FactorY, double ShiftX, double ShiftY, int32_t Interpolation) {
  if (!Dest || Dest->FBitCount != FBitCount || (FBitCount != 8 && FBitCount != 24 && FBitCount != 32)) return false;
  if (!(FactorX > 0) || !(FactorY > 0) || !FPixels || !Dest->FPixels || SourceRect.IsEmpty()) return false;
  const int32_t Kind = Interpolation & 0xFF;
  if (Kind != siNearest && Kind != siSuper && Kind != siLanczos) return false;
  TRect Out = DestRect;
  if (!Dest->ClipPaint(Out)) return false;
  const TRect Src = SourceRect.Intersect(Bounds());
  if (Src.IsEmpty()) return false;
  TEdge Edge = edClampBitmap;
  if (Interpolation & siBorderConst) Edge = edZero;
  if (Interpolation & (siBorderRepeat | siExactEdges)) Edge = edClampRect;
  const TRect B = Bounds();
  // Destination u samples source (u - shiftX') / factorX with shiftX' = shiftX - srcLeft x factorX + destLeft.
  const TAxis AX = MakeAxis(Out.Left, Out.Right, DestRect.Left + ShiftX, FactorX, SourceRect.Left, Src.Left,
                            Src.Right, B.Left, B.Right, Kind, Edge);
  const TAxis AY = MakeAxis(Out.Top, Out.Bottom, DestRect.Top + ShiftY, FactorY, SourceRect.Top, Src.Top,
                            Src.Bottom, B.Top, B.Bottom, Kind, Edge);
  const int32_t C = FBytesPerPixel, W = Out.Width();
  Flush();
  Dest->Flush();
  // Horizontal pass of the source rows the vertical taps need, kept by row.
  int32_t RowLo = INT32_MAX, RowHi = INT32_MIN;
  for (const TTap& T : AY.Taps) { RowLo = std::min(RowLo, T.Index); RowHi = std::max(RowHi, T.Index); }
  if (RowLo > RowHi) return true;
  std::vector<float> Rows(size_t(RowHi - RowLo + 1) * W * C, 0.0f);
  for (int32_t Y = RowLo; Y <= RowHi; ++Y) {
    const uint8_t* S = ScanLine(Y);
    float* R = &Rows[size_t(Y - RowLo) * W * C];
    for (int32_t X = 0; X < W; ++X)
      for (int32_t T = AX.Start[X]; T < AX.Start[X + 1]; ++T) {
        const uint8_t* P = S + AX.Taps[T].Index * C;
        const float Wt = AX.Taps[T].Weight;
        for (int k = 0; k < C; ++k) R[X * C + k] += P[k] * Wt;
      }
  }
  std::vector<float> Acc(size_t(W) * C);
  for (int32_t Y = 0; Y < Out.Height(); ++Y) {
    std::fill(Acc.begin(), Acc.end(), 0.0f);
    for (int32_t T = AY.Start[Y]; T < AY.Start[Y + 1]; ++T) {
      const float* R = &Rows[size_t(AY.Taps[T].Index - RowLo) * W * C];
      const float Wt = AY.Taps[T].Weight;
      for (int32_t I = 0; I < W * C; ++I) Acc[I] += R[I] * Wt;
    }
    uint8_t* D = Dest->PixelAddress(Out.Left, Out.Top + Y);
    for (int32_t I = 0; I < W * C; ++I) D[I] = uint8_t(std::clamp(std::nearbyint(Acc[I]), 0.0f, 255.0f));
  }
  return true;
}
