// Filling the renderer's 256-entry gradient tables: ramps between two colours with an
// optional bend (profile) and reshaping flags.
#pragma once

#include "graphics/Renderer.h"

#include <cstdint>

// Ramp flags.
enum : int32_t {
  gtfEased = 1,        // t <- (t (2 - t))^2 after the profile
  gtfExponential = 2   // the profile bends exponentially: (1 - q^i) / (1 - q^(n-1)), q = e^(4 p u)
};

// A colour as gradient channels: each channel value x 128, unclamped, so shaded colours may
// run past 255 before the entries saturate.
struct TGradientColor {
  double B = 0, G = 0, R = 0, A = 0;
};

// 0xAARRGGBB to gradient channels.
TGradientColor GradientColor(uint32_t Color);
// The colour with Delta added to its three colour channels (alpha unchanged).
TGradientColor ShadedGradientColor(uint32_t Color, int32_t Delta);

// Fills Count entries from Start (entry 0) to End (entry Count - 1) with the ramp of Profile
// and Flags; each channel rounded to nearest and saturated to the int16 range.
void FillGradientRamp(TGradientEntry* Entries, int32_t Count, const TGradientColor& Start,
                      const TGradientColor& End, double Profile, int32_t Flags);
// The ramp position 0..1 of entry I of Count.
double GradientRampAt(int32_t I, int32_t Count, double Profile, int32_t Flags);
