// The knob-like test shape shared by the benchmarks: a radial-gradient disc, a stroked arc
// and 12 radial ticks on a 70 x 70 area.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "graphics/Renderer.h"

namespace KnobShape {

constexpr int Side = 70;
constexpr double CX = 35, CY = 35, Radius = 26, ArcRadius = 31;
constexpr double Start = 5 * std::numbers::pi / 7, Sweep = 12 * std::numbers::pi / 7;
constexpr uint32_t Light = 0xFFE0E0E0, Dark = 0xFF404040, Accent = 0xFF30A0FF;

struct TTick {
  double X1, Y1, X2, Y2;
};

inline std::vector<TTick> Ticks() {
  std::vector<TTick> Out;
  for (int I = 0; I < 12; ++I) {
    const double A = Start + Sweep * I / 11;
    Out.push_back({CX + 20 * std::cos(A), CY + 20 * std::sin(A), CX + 26 * std::cos(A),
                   CY + 26 * std::sin(A)});
  }
  return Out;
}

// Everything after the gradient table is filled: the disc, the arc and the ticks.
inline void DrawWithGradient(TRenderer* R, const std::vector<TTick>& Marks) {
  R->RadialGradient(CX, CY, Radius, rgfTransformed);
  R->NoLine();
  R->ResetPath();
  R->AddEllipse(CX, CY, Radius, Radius, 1);
  R->DrawPath(rdmGradient);
  R->SetLineColor(Accent);
  R->SetLineWidth(3);
  R->Arc(CX, CY, ArcRadius, ArcRadius, Start, Sweep);
  R->SetLineWidth(1.5);
  for (const TTick& T : Marks) R->Line(T.X1, T.Y1, T.X2, T.Y2);
}

}  // namespace KnobShape
