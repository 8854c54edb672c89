// Copies and compositing between bitmaps.
#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/DIBPixels.h"

namespace {

// The part of SourceRect that can be transferred to Dest at (X, Y): cut to the source bitmap
// (a rectangle beyond it is never read), to the destination's clip and to the destination.
bool ClipTransfer(const TDIB& Source, TDIB& Dest, int32_t& X, int32_t& Y, TRect& Src) {
  // With no memory on either side nothing is changed; otherwise X, Y and Src are rewritten even
  // when the result is empty, so callers must not use them after false.
  if (!Source.SharedImage()->FMemory || !Dest.SharedImage()->FMemory) return false;
  // The offset from source to destination stays fixed while the rectangle is cut. With X = 10 and
  // Src.Left = 4, OX is 6; if clipping moves Src.Left to 7, X becomes 13 and each pixel still
  // lands where it would have unclipped.
  const int32_t OX = X - Src.Left, OY = Y - Src.Top;
  TRect Target = Dest.ClipRect().Intersect(Dest.Bounds());
  Target.Offset(-OX, -OY);
  Src = Src.Intersect(Source.Bounds()).Intersect(Target);
  X = Src.Left + OX;
  Y = Src.Top + OY;
  return !Src.IsEmpty();
}

void CopyRow32To24(const uint8_t* S, uint8_t* D, int32_t N) {
  for (int32_t i = 0; i < N; ++i) {
    D[3 * i] = S[4 * i];
    D[3 * i + 1] = S[4 * i + 1];
    D[3 * i + 2] = S[4 * i + 2];
  }
}

void CopyRow24To32(const uint8_t* S, uint8_t* D, int32_t N) {
  for (int32_t i = 0; i < N; ++i) {
    D[4 * i] = S[3 * i];
    D[4 * i + 1] = S[3 * i + 1];
    D[4 * i + 2] = S[3 * i + 2];
    // A 24-bit pixel carries no alpha, so the copy is made opaque.
    D[4 * i + 3] = 0xFF;
  }
}

// Writes a 0xAARRGGBB colour into a pixel of any true-colour format.
void StoreColor(const TDIB& Dest, uint8_t* P, uint32_t C) {
  // The low byte of C comes first in memory. Depths below 16 match no case and leave P unwritten;
  // CopyTo calls this only for destinations of 16 bits or more.
  switch (Dest.BitCount()) {
    case 32: StorePixel32(P, C); break;
    case 24: P[0] = uint8_t(C); P[1] = uint8_t(C >> 8); P[2] = uint8_t(C >> 16); break;
    case 16: {
      uint32_t V = EncodeMasked(Dest.Masks(), C);
      P[0] = uint8_t(V);
      P[1] = uint8_t(V >> 8);
      break;
    }
  }
}

// Rounds to nearest for V from 0 to 255 * 255: 38200 gives 38327 / 255 = 150.
inline uint8_t Div255(int32_t V) { return uint8_t((V + 127) / 255); }

}  // namespace

void TDIB::CopyTo(TDIB* Dest, int32_t X, int32_t Y, const TRect& SourceRect) {
  TRect Src = SourceRect;
  if (!Dest || !ClipTransfer(*this, *Dest, X, Y, Src)) return;
  // Rows are addressed directly below, which run-length data does not allow. Coming after
  // ClipTransfer, this leaves both images alone when nothing would be copied.
  if (FImage->FCompressed) MakeUnique(true);
  if (Dest->FImage->FCompressed) Dest->MakeUnique(true);
  Flush();
  Dest->Flush();
  const int32_t W = Src.Width(), SB = FBitCount, DB = Dest->FBitCount;
  for (int32_t Row = 0; Row < Src.Height(); ++Row) {
    const int32_t SY = Src.Top + Row, DY = Y + Row;
    if (SB == DB && SB >= 8) {
      // Source and destination may be the same row of one bitmap shifted sideways, and memmove
      // allows that overlap.
      std::memmove(Dest->PixelAddress(X, DY), PixelAddress(Src.Left, SY), size_t(W) * FBytesPerPixel);
    } else if (SB == 32 && DB == 24) {
      CopyRow32To24(PixelAddress(Src.Left, SY), Dest->PixelAddress(X, DY), W);
    } else if (SB == 24 && DB == 32) {
      CopyRow24To32(PixelAddress(Src.Left, SY), Dest->PixelAddress(X, DY), W);
    } else if (SB == DB) {
      // Palette pixels below a byte: index by index from the memory rows.
      const uint8_t* S = FMemoryStart + (SY + FOriginY) * FStride;
      // PaletteIndex and SetPaletteIndex count pixels from the start of a memory row, so the
      // origin is added by hand: with FOriginX = 8, column -3 is pixel 5 of the row.
      uint8_t* D = Dest->FMemoryStart + (DY + Dest->FOriginY) * Dest->FStride;
      for (int32_t i = 0; i < W; ++i)
        SetPaletteIndex(D, X + Dest->FOriginX + i, DB, PaletteIndex(S, Src.Left + FOriginX + i, SB));
    } else if (DB >= 16) {
      // Any other pair of depths goes through a full colour per pixel. A palette destination of a
      // different depth matches no branch and stays unchanged.
      uint8_t* D = Dest->PixelAddress(X, DY);
      for (int32_t i = 0; i < W; ++i) StoreColor(*Dest, D + i * Dest->FBytesPerPixel, GetPixel(Src.Left + i, SY));
    }
  }
}

void TDIB::BlendTo(TDIB* Dest, int32_t X, int32_t Y, const TRect& SourceRect, int32_t Alpha) {
  if (Alpha <= 0) return;
  TRect Src = SourceRect;
  if (!Dest || !Paintable() || !Dest->Paintable() || !ClipTransfer(*this, *Dest, X, Y, Src)) return;
  const int32_t A = std::min(Alpha, 255), W = Src.Width();
  const int32_t SBpp = FBytesPerPixel, DBpp = Dest->FBytesPerPixel;
  // Unequal formats blend as the platform does: a 32-bit source by its own alpha as well.
  const bool PerPixel = SBpp == 4 && DBpp == 3;
  Flush();
  Dest->Flush();
  for (int32_t Row = 0; Row < Src.Height(); ++Row) {
    const uint8_t* S = PixelAddress(Src.Left, Src.Top + Row);
    uint8_t* D = Dest->PixelAddress(X, Y + Row);
    for (int32_t i = 0; i < W; ++i, S += SBpp, D += DBpp) {
      if (PerPixel) {
        // Both weights are on a scale of 255 * 255 = 65025. The source colour is weighted by A
        // alone, its own alpha being taken as already multiplied in; min catches colours brighter
        // than their alpha. With A = 128, S[3] = 255, S[k] = 200 and D[k] = 100, Keep is 32385 and
        // the result 150.
        const int32_t Keep = 255 * 255 - A * S[3];
        for (int k = 0; k < 3; ++k) D[k] = uint8_t(std::min(255, (S[k] * A * 255 + D[k] * Keep + 32512) / 65025));
        continue;
      }
      // Between two 32-bit bitmaps the alpha byte is blended like a colour; a 24-bit source leaves
      // the alpha of a 32-bit destination as it was.
      const int N = std::min(SBpp, DBpp);
      for (int k = 0; k < N; ++k) D[k] = Div255(S[k] * A + D[k] * (255 - A));
    }
  }
}

// The sign and size of Alpha choose the method: 256 and up is source-over at full strength, 1 to
// 255 scales the source first, negative values blend plainly. Unless both bitmaps are 32-bit,
// CopyTo or BlendTo stands in, and the sign no longer matters.
void TDIB::DrawAlphaTo(TDIB* Dest, int32_t X, int32_t Y, const TRect& SourceRect, int32_t Alpha) {
  if (Alpha == 0) return;
  if (FBitCount != 32 || !Dest || Dest->FBitCount != 32) {
    if (Alpha >= 256) CopyTo(Dest, X, Y, SourceRect);
    else if (Dest) BlendTo(Dest, X, Y, SourceRect, std::min(std::abs(Alpha), 255));
    return;
  }
  TRect Src = SourceRect;
  if (!ClipTransfer(*this, *Dest, X, Y, Src)) return;
  Flush();
  Dest->Flush();
  const int32_t W = Src.Width();
  // One row of scratch space, reused for each row and left empty in the modes that never read it.
  std::vector<uint8_t> Scaled(Alpha > 0 && Alpha < 256 ? size_t(W) * 4 : 0);
  for (int32_t Row = 0; Row < Src.Height(); ++Row) {
    const uint8_t* S = PixelAddress(Src.Left, Src.Top + Row);
    uint8_t* D = Dest->PixelAddress(X, Y + Row);
    if (Alpha >= 256) {
      RowSourceOver(D, S, W);
    } else if (Alpha > 0) {
      // The source scaled by alpha / 256 first, alpha byte included, then source-over.
      for (int32_t i = 0; i < W * 4; ++i) Scaled[i] = uint8_t((S[i] * Alpha) >> 8);
      RowSourceOver(D, Scaled.data(), W);
    } else {
      // A plain blend toward the source by -alpha / 256, source alpha ignored.
      const int32_t A = std::min(-Alpha, 256);
      // A = 256 gives exactly the source. The difference may be negative and the shift then rounds
      // down: from 100 toward 50 with A = 128 is -6400 >> 8 = -25, giving 75.
      for (int32_t i = 0; i < W * 4; ++i) D[i] = uint8_t(D[i] + (((int32_t(S[i]) - D[i]) * A) >> 8));
    }
  }
}

void TDIB::ComposeTo(TDIB* Second, int32_t X2, int32_t Y2, TDIB* Dest, int32_t DX, int32_t DY,
                     const TRect& SourceRect, int32_t Operator, int32_t Alpha1, int32_t Alpha2) {
  if (!Second || !Dest || FBitCount != 32 || Second->FBitCount != 32 || Dest->FBitCount != 32) return;
  if (!FPixels || !Second->FPixels || !Dest->FPixels) return;
  // One frame for all three: source coordinates u map to u + offset in the others.
  const int32_t SOX = X2 - SourceRect.Left, SOY = Y2 - SourceRect.Top;
  const int32_t DOX = DX - SourceRect.Left, DOY = DY - SourceRect.Top;
  TRect InSecond = Second->Bounds(), InDest = Dest->ClipRect().Intersect(Dest->Bounds());
  // Moving each rectangle back by its offset expresses it in source coordinates. With
  // SourceRect.Left = 10 and X2 = 0, SOX is -10 and column 0 of Second becomes 10.
  InSecond.Offset(-SOX, -SOY);
  InDest.Offset(-DOX, -DOY);
  // Only pixels present in all three bitmaps are written; a place that Second does not cover is
  // left alone, not treated as transparent.
  const TRect U = SourceRect.Intersect(Bounds()).Intersect(InSecond).Intersect(InDest);
  if (U.IsEmpty()) return;
  const int32_t A1 = std::clamp(Alpha1, 0, 255), A2 = std::clamp(Alpha2, 0, 255);
  // Our own bitmaps hold straight colours here; bitmaps over outside memory premultiplied ones.
  const bool Straight = !FOutsideMemory;
  for (int32_t Y = U.Top; Y < U.Bottom; ++Y) {
    const uint8_t* PA = PixelAddress(U.Left, Y);
    const uint8_t* PB = Second->PixelAddress(U.Left + SOX, Y + SOY);
    uint8_t* PD = Dest->PixelAddress(U.Left + DOX, Y + DOY);
    for (int32_t X = U.Left; X < U.Right; ++X, PA += 4, PB += 4, PD += 4) {
      // Both pixels are loaded whole before PD is written, so Dest may be one of the sources at
      // the same position.
      int32_t A[4], B[4];
      for (int k = 0; k < 4; ++k) {
        A[k] = PA[k] * A1;  // 0..255 x 255: premultiplied values scaled by 255
        B[k] = PB[k] * A2;
      }
      // The operators below need premultiplied colours, so straight ones are multiplied by their
      // pixel's alpha here. Colour 200 with alpha 128 and A1 = 255 goes from 51000 to 25600. Alpha
      // itself, k = 3, is left out.
      if (Straight)
        for (int k = 0; k < 3; ++k) {
          A[k] = A[k] * PA[3] / 255;
          B[k] = B[k] * PB[3] / 255;
        }
      // The weights return to 0..255 while the colours keep their extra factor of 255, so most of
      // the rounding waits until the final store. The largest sum, 2 * 65025 * 255, still fits in
      // 32 bits.
      const int32_t AA = Div255(A[3]), AB = Div255(B[3]);
      for (int k = 0; k < 4; ++k) {
        int32_t V;
        switch (Operator) {
          case coIn: V = A[k] * AB / 255; break;
          case coOut: V = A[k] * (255 - AB) / 255; break;
          case coAtop: V = (A[k] * AB + B[k] * (255 - AA)) / 255; break;
          case coXor: V = (A[k] * (255 - AB) + B[k] * (255 - AA)) / 255; break;
          case coPlus: V = A[k] + B[k]; break;
          // Source-over, which also serves any operator value not listed above.
          default: V = A[k] + B[k] * (255 - AA) / 255;
        }
        // Removes the factor of 255 with rounding. coPlus can reach 130050, or 510 after the
        // division, hence the limit.
        PD[k] = uint8_t(std::min(255, (V + 127) / 255));
      }
    }
  }
}
