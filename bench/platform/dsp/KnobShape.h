// The knob-like test shape shared by the benchmarks: a radial-gradient disc, a stroked arc
// and 12 radial ticks on a 70 x 70 area.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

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

}  // namespace KnobShape
