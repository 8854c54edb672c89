/*
 * Turns a requested resolution into a stepped scale, with the line widths and size class that
 * follow from it, and converts design sizes to whole pixels. SetPPI computes all derived fields
 * together, and the scaling methods just read them. PPI flags and line factor are process-wide
 * inputs read during SetPPI, so changing them affects a metrics object only at its next SetPPI.
 */
#include "framework/DispMetrics.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds X - 0.4999999701976776 to nearest: a whole-pixel size that takes halves downward.
inline int32_t RoundDown(double X) { return int32_t(std::lrint(X - 0.4999999701976776)); }

int32_t GTrueTwoPixels = 2;
int32_t GPPIFlags = 1;
float GLineFactor = 1;

} // namespace

int32_t TrueTwoPixels() { return GTrueTwoPixels; }
int32_t PPIFlags() { return GPPIFlags; }
void SetPPIFlags(int32_t Flags) { GPPIFlags = Flags; }
float LineFactor() { return GLineFactor; }
void SetLineFactor(float Factor) { GLineFactor = Factor; }

void TDispMetrics::SetPPI(int32_t APPI, int32_t ATruePPI) {
  APPI = std::clamp(APPI, 96, 384);
  double C = APPI / 96.0;
  // A request of 110 gives 1.146, which rounds to 1.25, so PPI becomes 120; 200 gives 2.083, which
  // rounds to 2 and 192.
  Scale = C < 2 ? float(std::nearbyint(C * 4) / 4) : float(std::nearbyint(C * 2) / 2);
  PPI = int32_t(std::lrint(Scale * 96.0));
  InvScale = 1 / Scale;
  TruePPI = ATruePPI;
  TrueScale = float(ATruePPI / 96.0);
  float S = 1;
  if (PPI != 96) {
    S = Scale;
    if ((PPIFlags() & 1) == 0) S *= std::max(1.0f, LineFactor());
  }
  LineWidth = RoundDown(S);
  // Without the lower limit thin lines would vanish at small scales: 0.55 * 1.25 = 0.69 rounds
  // down to 0.
  ThinLineWidth = std::max(1, RoundDown(0.55 * S));
  LineWidth2 = LineWidth;
  ThinLineWidth2 = ThinLineWidth;
  LineScale = S;
  HalfLineScale = std::max(1.0f, S * 0.5f);
  ScaleClass = RoundDown(Scale);
  GTrueTwoPixels = TrueScaled(2);
}

int32_t TDispMetrics::Scaled(double X) const { return RoundDown(X * Scale); }

int32_t TDispMetrics::TrueScaled(double X) const { return RoundDown(X * TrueScale); }
