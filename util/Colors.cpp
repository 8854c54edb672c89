/*
 * Works on the four bytes of a colour word one at a time and clamps each before packing them
 * again. Brighten, which goes through the clamp table, is the base of all the shade functions:
 * they only turn a weighted luminance into the amount to pass to it. The HSL part works in floats
 * and meets the byte format only in HSLToColor and ColorToHSL.
 */
#include "util/Colors.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array<uint8_t, 769> MakeClampTable() {
  std::array<uint8_t, 769> T{};
  for (int I = 0; I < 769; ++I) {
    int V = I - 256;
    T[size_t(I)] = uint8_t(V < 0 ? 0 : V > 255 ? 255 : V);
  }
  return T;
}
constexpr std::array<uint8_t, 769> ClampStorage = MakeClampTable();

inline int32_t Byte(uint32_t C, int Shift) { return int32_t((C >> Shift) & 0xFF); }
// Unsigned result, so that a byte can be shifted up by 24 without reaching a sign bit.
inline uint32_t Sat(int32_t V) { return uint32_t(V < 0 ? 0 : V > 255 ? 255 : V); }
// In the default rounding mode ties go to the even number: 2.5 gives 2, 127.5 gives 128.
inline int32_t Round(float V) { return int32_t(std::lrint(V)); }

// The weighted sum behind luminance, 0 .. 255 x 65536.
inline int32_t WeightedSum(uint32_t C) {
  return Byte(C, 0) * 19595 + Byte(C, 8) * 38470 + Byte(C, 16) * 7471;
}

// One channel along the hue circle: it rises from P to Q in the first sixth, holds Q up to one
// half, falls back by two thirds and then stays at P. T is wrapped by one turn at most, so the hue
// must already be reduced.
float HueToChannel(float P, float Q, float T) {
  if (T < 0) T += 1;
  if (T > 1) T -= 1;
  if (T < 1.0f / 6) return P + (Q - P) * 6 * T;
  if (T < 0.5f) return Q;
  if (T < 2.0f / 3) return P + (Q - P) * (2.0f / 3 - T) * 6;
  return P;
}

} // namespace

// Points at the entry for 0, which makes negative indices valid.
const uint8_t* const ClampTable = ClampStorage.data() + 256;

uint32_t Brighten(uint32_t Color, int32_t Amount) {
  // With this limit the index runs from -255 to 510, inside the table.
  if (Amount > 255) Amount = 255;
  if (Amount < -255) Amount = -255;
  const uint8_t* T = ClampTable + Amount;
  return uint32_t(T[Byte(Color, 0)]) | uint32_t(T[Byte(Color, 8)]) << 8 |
         uint32_t(T[Byte(Color, 16)]) << 16 | uint32_t(T[Byte(Color, 24)]) << 24;
}

uint32_t ScaleRGB(uint32_t Color, int32_t Factor) {
  Factor = std::clamp(Factor, 0, 65536);  // beyond either end every byte saturates anyway
  return Sat((Byte(Color, 0) * Factor) >> 8) | Sat((Byte(Color, 8) * Factor) >> 8) << 8 |
         Sat((Byte(Color, 16) * Factor) >> 8) << 16 | (Color & 0xFF000000u);
}

uint32_t ScaleARGB(uint32_t Color, int32_t Factor) {
  Factor = std::clamp(Factor, 0, 65536);
  return (ScaleRGB(Color, Factor) & 0x00FFFFFFu) | Sat((Byte(Color, 24) * Factor) >> 8) << 24;
}

uint32_t MixColors(uint32_t C1, uint32_t C2, int32_t Amount) {
  // Keeps the product within 32 bits: 255 x 65536 still fits.
  Amount = std::clamp(Amount, -65536, 65536);
  uint32_t R = C2 & 0xFF000000u;
  for (int Shift = 0; Shift < 24; Shift += 8) {
    int32_t B2 = Byte(C2, Shift);
    // Arithmetic shift: negative differences round toward minus infinity.
    R |= Sat(B2 + (((Byte(C1, Shift) - B2) * Amount) >> 8)) << Shift;
  }
  return R;
}

int32_t Luminance(uint32_t Color) { return WeightedSum(Color) >> 16; }

void ShadePair(uint32_t Color, uint32_t& Darker, uint32_t& Lighter, float DarkAmount, float LightAmount) {
  // 2^24 is 65536 x 256, so Sum is the luminance as a fraction of 256: 0.5 for grey 128.
  float Sum = float(WeightedSum(Color)) / 16777216.0f;
  Darker = Brighten(Color, -Round(DarkAmount * Sum));
  Lighter = Brighten(Color, Round(LightAmount * Sum));
}

void MakeShades(TShadeColors& Set, uint32_t Color, float Amount) {
  Set.Base = Color;
  // The step stays unrounded so that Shade rounds once, after its factor: 2.5 x 2 gives 5, not 4.
  Set.Step = Amount * float(WeightedSum(Color)) / 16777216.0f;
  Set.Darker = Brighten(Color, -Round(Set.Step));
  Set.Lighter = Brighten(Color, Round(Set.Step));
}

uint32_t Shade(const TShadeColors& Set, float Factor) { return Brighten(Set.Base, Round(Set.Step * Factor)); }

uint32_t ContrastShade(uint32_t Color, uint32_t Reference, int32_t A, int32_t B) {
  auto Y = [](uint32_t C) { return int64_t(Byte(C, 0) * 4899 + Byte(C, 8) * 9617 + Byte(C, 16) * 1868); };
  int64_t YC = Y(Color), YR = Y(Reference);
  int64_t Least = std::min(256 * YC - A * YC, 256 * YR - B * YR);
  // The weights add up to 2^14 and the alpha scale is 2^8, so shr 22 returns to byte units.
  int64_t Darken = (256 * YC - Least) >> 22;
  if (Darken > 255) Darken = 255;
  if (Darken < -255) Darken = -255;
  // Brighten lowers byte three too, so the opaque alpha is set afterwards.
  return Brighten(Color, -int32_t(Darken)) | 0xFF000000u;
}

void HSLToRGB(float H, float L, float S, float& R, float& G, float& B) {
  if (S <= 0) {
    R = G = B = L;
    return;
  }
  H -= std::floor(H);  // the hue is a turn: whole turns drop out
  float Q = L < 0.5f ? L * (1 + S) : L + S - L * S;
  float P = 2 * L - Q;
  R = HueToChannel(P, Q, H + 1.0f / 3);
  G = HueToChannel(P, Q, H);
  B = HueToChannel(P, Q, H - 1.0f / 3);
}

uint32_t HSLToColor(float H, float L, float S) {
  float R, G, B;
  HSLToRGB(H, L, S, R, G, B);
  return Sat(Round(R * 255)) | Sat(Round(G * 255)) << 8 | Sat(Round(B * 255)) << 16;
}

void RGBToHSL(float R, float G, float B, float& H, float& L, float& S) {
  float Hi = std::fmax(R, std::fmax(G, B));
  float Lo = std::fmin(R, std::fmin(G, B));
  L = (Hi + Lo) / 2;
  // Besides marking grey, this return keeps D = 0 out of the divisions below.
  if (Hi == Lo) {
    H = S = 0;
    return;
  }
  float D = Hi - Lo;
  S = L > 0.5f ? D / (2 - Hi - Lo) : D / (Hi + Lo);
  // H counts sixths of a turn here. The 6 keeps hues just below red positive: (1, 0, 0.5) gives
  // -0.5 + 6 = 5.5, so 0.917 of a turn.
  if (Hi == R)
    H = (G - B) / D + (G < B ? 6 : 0);
  else if (Hi == G)
    H = (B - R) / D + 2;
  else
    H = (R - G) / D + 4;
  H /= 6;
}

void ColorToHSL(uint32_t Color, float& H, float& L, float& S) {
  RGBToHSL(Byte(Color, 0) / 255.0f, Byte(Color, 8) / 255.0f, Byte(Color, 16) / 255.0f, H, L, S);
}
