// Pixel-level helpers shared by the bitmap's source files: loads and stores, masked and
// palette pixels, the blend formulas per byte, and the row kernels the fills run on.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "graphics/DIB.h"

inline uint32_t LoadPixel32(const uint8_t* P) {
  uint32_t V;
  std::memcpy(&V, P, 4);
  return V;
}
inline void StorePixel32(uint8_t* P, uint32_t V) { std::memcpy(P, &V, 4); }
inline uint8_t ColorByte(uint32_t Color, int K) { return uint8_t(Color >> (8 * K)); }

// A 16- or 32-bit masked pixel as 0xFFRRGGBB; short channels repeat their top bits.
inline uint32_t DecodeMasked(const TDIBMasks& M, uint32_t V) {
  uint32_t Out = 0xFF000000u;
  for (int i = 0; i < 3; ++i) {
    if (!M.Mask[i]) continue;
    uint32_t X = V & M.Mask[i];
    uint32_t C = M.Shift[i] >= 0 ? X >> M.Shift[i] : X << -M.Shift[i];
    C &= 0xFF;
    if (M.Width[i] < 8) C |= C >> M.Width[i];
    if (M.Width[i] < 4) C |= C >> (2 * M.Width[i]);
    Out |= (C & 0xFF) << (16 - 8 * i);
  }
  return Out;
}

inline uint32_t EncodeMasked(const TDIBMasks& M, uint32_t Color) {
  uint32_t Out = 0;
  for (int i = 0; i < 3; ++i) {
    uint32_t C = (Color >> (16 - 8 * i)) & 0xFF;
    uint32_t X = M.Shift[i] >= 0 ? C << M.Shift[i] : C >> -M.Shift[i];
    Out |= X & M.Mask[i];
  }
  return Out;
}

// Index of pixel X of a 1-, 4- or 8-bit row (the first pixel in the high bits).
inline int PaletteIndex(const uint8_t* Row, int32_t X, int32_t Bits) {
  switch (Bits) {
    case 1: return (Row[X >> 3] >> (7 - (X & 7))) & 1;
    case 4: return (Row[X >> 1] >> ((X & 1) ? 0 : 4)) & 15;
    default: return Row[X];
  }
}

inline void SetPaletteIndex(uint8_t* Row, int32_t X, int32_t Bits, int Index) {
  switch (Bits) {
    case 1: {
      uint8_t M = uint8_t(0x80 >> (X & 7));
      Row[X >> 3] = uint8_t(Index & 1 ? Row[X >> 3] | M : Row[X >> 3] & ~M);
      break;
    }
    case 4: {
      int Sh = (X & 1) ? 0 : 4;
      Row[X >> 1] = uint8_t((Row[X >> 1] & ~(15 << Sh)) | ((Index & 15) << Sh));
      break;
    }
    default: Row[X] = uint8_t(Index);
  }
}

// The ordered-dither column offsets of the 4 x 4 pattern; rows add steps of 1/16.
inline constexpr float DitherColumn[4] = {0.25f, 0.0f, 0.75f, 0.5f};

inline int32_t ClampAlpha(int32_t Alpha) { return Alpha > 256 ? 256 : Alpha; }

// Coverage write per byte (W 0..256): normal dst + (c - dst) x W / 256 rounded down.
inline uint8_t CovNormal(uint8_t D, uint8_t C, int32_t W) { return uint8_t(D + (((int32_t(C) - D) * W) >> 8)); }
inline uint8_t CovAdd(uint8_t D, uint8_t C, int32_t W) { return uint8_t(std::min(255, D + ((C * W) >> 8))); }
inline uint8_t CovSub(uint8_t D, uint8_t C, int32_t W) { return uint8_t(std::max(0, D - ((C * W) >> 8))); }
// The channel write b - ((w x (b - c) + 255) div 256), div truncating toward zero.
inline uint8_t CovChannel(uint8_t B, uint8_t C, int32_t W) {
  return uint8_t(std::clamp(B - (W * (int32_t(B) - C) + 255) / 256, 0, 255));
}

// Chooses FReadPixel, FWritePixel and FWritePixelCov for the bitmap's bit count and mode.
void SelectPixelCallbacks(TDIB& DIB);

// Pixel copies between images of the same format (used by the copy-on-write paths).
void CopyImagePixels(const TDIBSharedImage& From, TDIBSharedImage& To);
// Expands run-length 4 or 8 data into an uncompressed image of the same size; data that runs
// off the image stops at its edge.
void DecompressRLE(const TDIBSharedImage& From, TDIBSharedImage& To);

// --- row kernels (N pixels; Bpp 3 or 4)

void RowFill32(uint32_t* D, int32_t N, uint32_t Color);
void RowFill24(uint8_t* D, int32_t N, uint32_t Color);
// dst = (dst x (256 - a) + c x a) div 256 on every byte.
void RowBlend(uint8_t* D, int32_t N, int32_t Bpp, uint32_t Color, int32_t Alpha);
// Saturating add / subtract of the colour bytes.
void RowAdd(uint8_t* D, int32_t N, int32_t Bpp, uint32_t Color);
void RowSub(uint8_t* D, int32_t N, int32_t Bpp, uint32_t Color);
// One byte of every pixel by the blend formula.
void RowChannel(uint8_t* D, int32_t N, int32_t Bpp, int32_t Channel, uint8_t C, int32_t Alpha);
// A row against a pattern of the same length: add, subtract, replace (alpha 256) or
// dst x (256 - alpha) / 256 + pattern, saturated.
void RowPattern(uint8_t* D, int32_t Bytes, const uint8_t* Pattern, int32_t Alpha, TPixelMode Mode);
// Premultiplied source-over of 32-bit pixels: dst = src + ((dst + 1) x (255 - srcAlpha)) div 256.
void RowSourceOver(uint8_t* D, const uint8_t* S, int32_t N);
// Coverage row: pixel i is written through the callback with W[i] (0..256).
void RowCoverage(const TDIB& DIB, uint8_t* D, int32_t N, uint32_t Color, const int32_t* W);
