// Row kernels and pixel callbacks: plain loops over whole rows that the compiler vectorises.
#include <algorithm>
#include <cstring>
#include <cwchar>

#include "graphics/DIBPixels.h"

void RowFill32(uint32_t* D, int32_t N, uint32_t Color) {
  // wchar_t is a 32-bit unit here: the C library's wide fill runs on the widest stores the
  // processor has.
  static_assert(sizeof(wchar_t) == 4);
  // The count is in wide characters, so N is the number of pixels and not of bytes.
  std::wmemset(reinterpret_cast<wchar_t*>(D), wchar_t(Color), size_t(N));
}

// Bytes 0, 1 and 2 of Color go to each pixel in that order; byte 3 has no place in a 24-bit row
// and is dropped.
void RowFill24(uint8_t* D, int32_t N, uint32_t Color) {
  uint8_t B = ColorByte(Color, 0), G = ColorByte(Color, 1), R = ColorByte(Color, 2);
  for (int32_t i = 0; i < N; ++i) {
    D[3 * i] = B;
    D[3 * i + 1] = G;
    D[3 * i + 2] = R;
  }
}

// Bpp is a template argument so that the inner loop has a fixed length. Alpha must lie in 0..256,
// where 256 replaces the pixel and 0 keeps it. With D = 100, a colour byte of 200 and Alpha = 64,
// the result is (100 x 192 + 12800) >> 8 = 125.
template <int Bpp>
static void BlendT(uint8_t* D, int32_t N, uint32_t Color, int32_t Alpha) {
  uint16_t CA[Bpp];
  // The colour's share is the same for the whole row, so it is multiplied once here. The largest
  // product is 255 x 256 = 65280, which still fits 16 bits.
  for (int k = 0; k < Bpp; ++k) CA[k] = uint16_t(ColorByte(Color, k) * Alpha);
  const uint16_t Inv = uint16_t(256 - Alpha);
  for (int32_t i = 0; i < N; ++i)
    for (int k = 0; k < Bpp; ++k)
      D[i * Bpp + k] = uint8_t((D[i * Bpp + k] * Inv + CA[k]) >> 8);
}

// Every Bpp other than 4 is taken as 3. With 4, the fourth byte is blended toward byte 3 of Color
// like the others.
void RowBlend(uint8_t* D, int32_t N, int32_t Bpp, uint32_t Color, int32_t Alpha) {
  if (Bpp == 4)
    BlendT<4>(D, N, Color, Alpha);
  else
    BlendT<3>(D, N, Color, Alpha);
}

template <int Bpp>
static void AddT(uint8_t* D, int32_t N, uint32_t Color) {
  uint8_t C[Bpp];
  for (int k = 0; k < Bpp; ++k) C[k] = ColorByte(Color, k);
  for (int32_t i = 0; i < N; ++i)
    for (int k = 0; k < Bpp; ++k) {
      // The sum is taken in int so that the carry is still visible: 200 + 100 gives 300 and is
      // stored as 255, not as 44.
      int V = D[i * Bpp + k] + C[k];
      D[i * Bpp + k] = uint8_t(V > 255 ? 255 : V);
    }
}

template <int Bpp>
static void SubT(uint8_t* D, int32_t N, uint32_t Color) {
  uint8_t C[Bpp];
  for (int k = 0; k < Bpp; ++k) C[k] = ColorByte(Color, k);
  for (int32_t i = 0; i < N; ++i)
    for (int k = 0; k < Bpp; ++k) {
      // The difference can go negative in int, and is then stored as 0: 50 - 80 gives 0 instead of
      // wrapping to 226.
      int V = D[i * Bpp + k] - C[k];
      D[i * Bpp + k] = uint8_t(V < 0 ? 0 : V);
    }
}

void RowAdd(uint8_t* D, int32_t N, int32_t Bpp, uint32_t Color) {
  if (Bpp == 4) AddT<4>(D, N, Color); else AddT<3>(D, N, Color);
}

void RowSub(uint8_t* D, int32_t N, int32_t Bpp, uint32_t Color) {
  if (Bpp == 4) SubT<4>(D, N, Color); else SubT<3>(D, N, Color);
}

// Blends one byte of each pixel and leaves its neighbours alone, by starting at the channel and
// stepping a whole pixel. Channel must be below Bpp, or the writes land in the next pixel. Alpha
// runs 0..256 as in RowBlend.
void RowChannel(uint8_t* D, int32_t N, int32_t Bpp, int32_t Channel, uint8_t C, int32_t Alpha) {
  const int32_t CA = C * Alpha, Inv = 256 - Alpha;
  uint8_t* P = D + Channel;
  for (int32_t i = 0; i < N; ++i) P[i * Bpp] = uint8_t((P[i * Bpp] * Inv + CA) >> 8);
}

// The length is in bytes, so one loop serves both pixel sizes; Pattern must hold as many bytes,
// laid out like the row. Adding and subtracting ignore Alpha.
void RowPattern(uint8_t* D, int32_t Bytes, const uint8_t* Pattern, int32_t Alpha, TPixelMode Mode) {
  if (Mode == pmAdd) {
    for (int32_t i = 0; i < Bytes; ++i) D[i] = uint8_t(std::min(255, D[i] + Pattern[i]));
  } else if (Mode == pmSubtract) {
    for (int32_t i = 0; i < Bytes; ++i) D[i] = uint8_t(std::max(0, D[i] - Pattern[i]));
  } else if (Alpha >= 256) {
    std::memcpy(D, Pattern, size_t(Bytes));
  } else {
    const uint16_t Inv = uint16_t(256 - Alpha);
    // Only the destination is scaled here, so the pattern must come already multiplied by Alpha.
    // With D = 200, Alpha = 128 and a pattern byte of 50, the result is 100 + 50 = 150.
    for (int32_t i = 0; i < Bytes; ++i) D[i] = uint8_t(std::min(255, ((D[i] * Inv) >> 8) + Pattern[i]));
  }
}

namespace {
// Four pixels as sixteen 16-bit lanes.
typedef uint16_t TLanes __attribute__((vector_size(32)));
// Sixteen bytes match the sixteen lanes of TLanes, as the conversion between the two needs equal
// counts.
typedef uint8_t TBytes16 __attribute__((vector_size(16)));

// S is added unscaled, so it must be premultiplied by its alpha; Keep is 255 minus that alpha. The
// + 1 makes a fully transparent source leave D exactly as it was: 255 gives (256 x 255) >> 8 =
// 255, where 255 x 255 would give 254.
inline uint8_t SourceOverByte(uint8_t D, uint8_t S, int32_t Keep) {
  return uint8_t(std::min(255, S + (((D + 1) * Keep) >> 8)));
}
}  // namespace

void RowSourceOver(uint8_t* D, const uint8_t* S, int32_t N) {
  int32_t i = 0;
  // Four pixels per step; (dst + 1) x keep stays below 65281, so 16 bits hold every term.
  for (; i + 4 <= N; i += 4) {
    TBytes16 SB, DB;
    // Copying through memcpy lets rows start at any address; a direct vector load would require
    // alignment.
    std::memcpy(&SB, S + 4 * i, 16);
    std::memcpy(&DB, D + 4 * i, 16);
    const TLanes Src = __builtin_convertvector(SB, TLanes), Dst = __builtin_convertvector(DB, TLanes);
    // Each pixel's alpha in all four of its lanes.
#if defined(__clang__)
    const TLanes Alpha = __builtin_shufflevector(Src, Src, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
#else
    const TLanes Alpha = __builtin_shuffle(Src, TLanes{3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15});
#endif
    TLanes R = Src + (((Dst + 1) * (255 - Alpha)) >> 8);
    R |= 0 - (R >> 8);  // saturate: anything above 255 becomes all ones
    // The conversion keeps the low byte of each lane, so it relies on the saturation before it:
    // all ones becomes 255, whereas a plain 300 would become 44.
    const TBytes16 Out = __builtin_convertvector(R, TBytes16);
    std::memcpy(D + 4 * i, &Out, 16);
  }
  for (; i < N; ++i) {  // the last pixels alone
    const int32_t Keep = 255 - S[4 * i + 3];
    for (int k = 0; k < 4; ++k) D[4 * i + k] = SourceOverByte(D[4 * i + k], S[4 * i + k], Keep);
  }
}

// W holds one weight per pixel, with 256 as full coverage; pixels at zero or below are not
// touched. The callback is called without a null check, so SelectPixelCallbacks must have run on
// the bitmap.
void RowCoverage(const TDIB& DIB, uint8_t* D, int32_t N, uint32_t Color, const int32_t* W) {
  const int32_t Bpp = DIB.BytesPerPixel();
  TDIBWritePixelCov Write = DIB.FWritePixelCov;
  for (int32_t i = 0; i < N; ++i)
    if (W[i] > 0) Write(&DIB, D + i * Bpp, Color, W[i]);
}

// --- pixel callbacks

namespace {

// A 24-bit pixel is returned with its top byte set to 255, so callers get an opaque 32-bit colour
// from either format.
template <int Bpp>
uint32_t Read(const TDIB*, const uint8_t* P) {
  if constexpr (Bpp == 4) return LoadPixel32(P);
  return 0xFF000000u | P[0] | (P[1] << 8) | (uint32_t(P[2]) << 16);
}

template <int Bpp, uint8_t (*Op)(uint8_t, uint8_t, int32_t)>
void WriteCov(const TDIB*, uint8_t* P, uint32_t Color, int32_t W) {
  for (int k = 0; k < Bpp; ++k) P[k] = Op(P[k], ColorByte(Color, k), W);
}

// The channel is read from the bitmap on each call, so a new channel takes effect without
// selecting callbacks again. A channel the format lacks, such as 3 at 24 bits, writes nothing.
template <int Bpp>
void WriteCovChannel(const TDIB* Self, uint8_t* P, uint32_t Color, int32_t W) {
  int K = Self->Channel();
  if (K >= Bpp) return;
  P[K] = CovChannel(P[K], ColorByte(Color, K), W);
}

template <int Bpp, uint8_t (*Op)(uint8_t, uint8_t, int32_t)>
void Write(const TDIB*, uint8_t* P, uint32_t Color) {
  for (int k = 0; k < Bpp; ++k) P[k] = Op(P[k], ColorByte(Color, k), 256);
}

template <int Bpp>
void WriteChannel(const TDIB* Self, uint8_t* P, uint32_t Color) {
  WriteCovChannel<Bpp>(Self, P, Color, 256);
}

// The mode is turned into function pointers once, which spares each pixel the test. The choice is
// a snapshot, so it must be made again after the pixel mode or the bit count changes.
template <int Bpp>
void Select(TDIB& DIB) {
  DIB.FReadPixel = &Read<Bpp>;
  switch (DIB.PixelMode()) {
    case pmAdd:
      DIB.FWritePixel = &Write<Bpp, CovAdd>;
      DIB.FWritePixelCov = &WriteCov<Bpp, CovAdd>;
      break;
    case pmSubtract:
      DIB.FWritePixel = &Write<Bpp, CovSub>;
      DIB.FWritePixelCov = &WriteCov<Bpp, CovSub>;
      break;
    case pmChannel:
      DIB.FWritePixel = &WriteChannel<Bpp>;
      DIB.FWritePixelCov = &WriteCovChannel<Bpp>;
      break;
    default:
      DIB.FWritePixel = &Write<Bpp, CovNormal>;
      DIB.FWritePixelCov = &WriteCov<Bpp, CovNormal>;
  }
}

}  // namespace

void SelectPixelCallbacks(TDIB& DIB) {
  // Bitmaps below 24 bits have no pixel primitives; the 24-bit callbacks never run on them.
  if (DIB.BitCount() == 32) Select<4>(DIB); else Select<3>(DIB);
}
