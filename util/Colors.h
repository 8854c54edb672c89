// Colour arithmetic on 32-bit colour words, byte-wise on b0..b3 (low to high).
// Platform colours have red in b0, bitmap colours blue in b0; the luminance weights apply to
// b0, b1, b2 in that order in both cases. Byte results are clamped to 0..255.
#pragma once

#include <cstdint>

// Every byte + Amount (signed), clamped.
uint32_t Brighten(uint32_t Color, int32_t Amount);
// b0..b2 x Factor / 256 (Factor 0..256); b3 unchanged.
uint32_t ScaleRGB(uint32_t Color, int32_t Factor);
// All four bytes x Factor / 256.
uint32_t ScaleARGB(uint32_t Color, int32_t Factor);
// b0..b2: C2 + (C1 - C2) x Amount / 256 (256 gives C1, 0 gives C2); b3 is C2's.
uint32_t MixColors(uint32_t C1, uint32_t C2, int32_t Amount);
// (b0 x 19595 + b1 x 38470 + b2 x 7471) shr 16, 0..255.
int32_t Luminance(uint32_t Color);

// A colour with a darker and a lighter variant and the luminance step between them.
struct TShadeColors {
  uint32_t Base = 0;
  uint32_t Darker = 0;
  uint32_t Lighter = 0;
  float Step = 0;
};

// Step := Amount x luminance sum / 2^24; darker and lighter are Color brightened by -/+ Step.
void MakeShades(TShadeColors& Set, uint32_t Color, float Amount);
// MakeShades with separate amounts for the two sides.
void ShadePair(uint32_t Color, uint32_t& Darker, uint32_t& Lighter, float DarkAmount, float LightAmount);
// Base brightened by round(Step x Factor).
uint32_t Shade(const TShadeColors& Set, float Factor);
// Color darkened for contrast against Reference with the alphas A and B (0..256); opaque result.
uint32_t ContrastShade(uint32_t Color, uint32_t Reference, int32_t A, int32_t B);

// The HSL model; every value 0..1 (hue as a fraction of the full turn).
void HSLToRGB(float H, float L, float S, float& R, float& G, float& B);
// b0, b1, b2 = round(R x 255), round(G x 255), round(B x 255); b3 = 0.
uint32_t HSLToColor(float H, float L, float S);
void RGBToHSL(float R, float G, float B, float& H, float& L, float& S);
// From b0, b1, b2 (each / 255) as R, G, B.
void ColorToHSL(uint32_t Color, float& H, float& L, float& S);

// Clamp table for indices -256..512: ClampTable[i] is i clamped to 0..255.
extern const uint8_t* const ClampTable;
// Any index, clamped to 0..255 without the table's range limit.
inline uint8_t ClampByte(int32_t I) { return uint8_t(I < 0 ? 0 : I > 255 ? 255 : I); }
