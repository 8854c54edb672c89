/*
 * Turns two colours into gradient entries: channels are widened to value x 128, interpolated at a
 * ramp position and saturated. FillGradientRamp gets each position from GradientRampAt, so one
 * curve bends all four channels alike.
 */
#include "graphics/GradientTable.h"

#include <algorithm>
#include <cmath>

namespace {

int16_t Saturate16(double V) {
  // A shaded channel of (255 + 10) x 128 = 33920 would wrap in an int16 without the clamp.
  return int16_t(std::clamp<long>(std::lrint(V), INT16_MIN, INT16_MAX));
}

}  // namespace

TGradientColor GradientColor(uint32_t Color) {
  auto Channel = [Color](int Shift) { return double((Color >> Shift) & 0xFF) * 128; };
  return {Channel(0), Channel(8), Channel(16), Channel(24)};
}

TGradientColor ShadedGradientColor(uint32_t Color, int32_t Delta) {
  TGradientColor C = GradientColor(Color);
  const double D = double(Delta) * 128;
  C.B += D;
  C.G += D;
  C.R += D;
  return C;
}

double GradientRampAt(int32_t I, int32_t Count, double Profile, int32_t Flags) {
  // A one-entry ramp holds its start colour (1 / (n - 1) would be a division by zero).
  if (Count <= 1) return 0;
  const double U = Count == GradientTableSize ? 1.0 / 255 : 1.0 / (Count - 1);
  double T;
  if (Profile == 0) {
    T = I * U;
  } else if (Flags & gtfExponential) {
    // Profile 0 must not get here: Q would be 1 and the quotient 0 / 0.
    const double Q = std::exp(4 * Profile * U);
    T = (1 - std::pow(Q, I)) / (1 - std::pow(Q, Count - 1));
  } else if (Profile > 0) {
    // The cubic is zero at both ends, so they stay put; Profile 0.5 moves 0.5 to 0.5 + 0.5 x
    // (0.125 - 0.5) = 0.3125.
    T = I * U;
    T += Profile * (T * T * T - T);
  } else {
    // The same bend mirrored: Profile -0.5 moves 0.5 to 0.6875.
    T = 1 - I * U;
    T += -Profile * (T * T * T - T);
    T = 1 - T;
  }
  if (Flags & gtfEased) {
    const double E = T * (2 - T);
    T = E * E;
  }
  return T;
}

void FillGradientRamp(TGradientEntry* Entries, int32_t Count, const TGradientColor& Start,
                      const TGradientColor& End, double Profile, int32_t Flags) {
  for (int32_t I = 0; I < Count; ++I) {
    const double T = GradientRampAt(I, Count, Profile, Flags);
    Entries[I] = {Saturate16(Start.B + (End.B - Start.B) * T),
                  Saturate16(Start.G + (End.G - Start.G) * T),
                  Saturate16(Start.R + (End.R - Start.R) * T),
                  Saturate16(Start.A + (End.A - Start.A) * T)};
  }
}
