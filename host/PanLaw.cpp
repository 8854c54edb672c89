/*
 * Splits a volume into left and right gains on a quarter circle.
 */
#include "host/PanLaw.h"

#include <algorithm>
#include <cmath>

void ConstantPowerPan(float Pan, float Volume, float& Left, float& Right) {
  // Maps -1..1 to 0..pi/2; pan 0 gives pi/4, about 0.707 of Volume per side.
  double Angle = (std::clamp(double(Pan), -1.0, 1.0) + 1.0) * M_PI / 4;
  Left = float(std::cos(Angle) * Volume);
  Right = float(std::sin(Angle) * Volume);
}
