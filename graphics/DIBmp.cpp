/*
 * Treats a bitmap as a horizontal strip of equal images, draws from it with or without alpha, and
 * rescales it. The sign of FILCount decides how the strip is divided: a positive value is the
 * number of images, a negative one the width of each, and zero means a single image. A change of
 * resolution goes through SetPPI to Rescale, which copies the bitmap, reformats it and stretches
 * the copy back in, image by image where there are several. InitializeDIBs registers the class for
 * pictures, the clipboard and files, and FinalizeDIBs withdraws it.
 */
#include "graphics/DIBmp.h"

#include <algorithm>
#include <cmath>

#include "graphics/SharedLibraries.h"

VCL_PUBLISH(TDIBmp) {
  P.Prop<int32_t>("ILCount", &TDIBmp::ILCount, &TDIBmp::SetILCount).Default(1);
  P.Prop<TDIBmpDrawMode>("DrawMode", &TDIBmp::DrawMode, &TDIBmp::SetDrawMode).Default(dmNormal);
}

void TDIBmp::Assign(TPersistent* Source) {
  // A source of another class has no strip settings, so the present ones stay and only the base
  // part is assigned.
  if (auto* M = dynamic_cast<TDIBmp*>(Source)) {
    FILCount = M->FILCount;
    FDrawMode = M->FDrawMode;
  }
  TDIB::Assign(Source);
}

void TDIBmp::SetILCount(int32_t Value) {
  if (Value == FILCount) return;
  FILCount = Value;
  Changed(this);
}

int32_t TDIBmp::ImageWidth() const {
  // A width that does not divide evenly is rounded: 100 columns in 3 images give 33 each.
  if (FILCount > 0) return int32_t(std::nearbyint(double(FWidth) / FILCount));
  if (FILCount < 0) return -FILCount;
  return FWidth;
}

int32_t TDIBmp::ImageCount() const {
  if (FILCount > 0) return FILCount;
  // An incomplete last image is not counted: 100 columns at a width of 16 give 6. A bitmap
  // narrower than one image gives 0.
  if (FILCount < 0) return FWidth / -FILCount;
  return 1;
}

TRect TDIBmp::ImageRect(int32_t Index) const {
  const int32_t W = ImageWidth();
  return TRect(Index * W, 0, (Index + 1) * W, FHeight);
}

void TDIBmp::DrawOn(TDIB* Dest, int32_t X, int32_t Y, const TRect& SourceRect) {
  if (!Dest) return;
  // Alpha blending needs an alpha byte in this bitmap, so at other depths the mode falls through
  // to a plain copy.
  if (FDrawMode == dmAlphaBlend && FBitCount == 32) {
    if (Dest->BitCount() == 32)
      DrawAlphaTo(Dest, X, Y, SourceRect, 256);
    else
      BlendTo(Dest, X, Y, SourceRect, 255);
    return;
  }
  CopyTo(Dest, X, Y, SourceRect);
}

void TDIBmp::SetPPI(int32_t PPI, int32_t Flags) {
  PPI = std::max(96, PPI);
  if (PPI == FPixelsPerInch) return;
  // Both resolutions count as at least 96, so going from an unset 0 to 144 scales by 1.5.
  const double Factor = double(PPI) / std::max(96, FPixelsPerInch);
  // Stored before the call because Rescale saves this value and puts it back after SetFormat. It
  // also holds when Rescale returns early on an empty bitmap.
  FPixelsPerInch = PPI;
  Rescale(Factor, Factor, Flags);
}

void TDIBmp::Rescale(double FactorX, double FactorY, int32_t Flags) {
  if (Empty() || !(FactorX > 0) || !(FactorY > 0)) return;
  int32_t Kind;
  if (Flags & rsNearest) {
    Kind = siNearest;
    if (FBitCount < 8) ConvertBitCount(24);
  } else {
    // Shrinking on either axis is enough for area averaging, so factors of 0.5 and 2 still choose
    // siSuper.
    Kind = !(Flags & rsNoSuper) && (FactorX < 1 || FactorY < 1) ? siSuper : siLanczos;
    Kind |= Flags & (siBorderConst | siBorderRepeat);
    // Weighted averages need real colour bytes, so lower depths are widened first; nearest
    // neighbour copies values whole and can stay at 8 bits.
    if (FBitCount < 24) ConvertBitCount(24);
  }
  // StretchTo refuses 16 bits, and the nearest branch above lets them through.
  if (FBitCount == 16) ConvertBitCount(24);
  const int32_t PPI = FPixelsPerInch;
  // The copy must come after the conversions, as StretchTo needs equal bit counts, and before
  // SetFormat gives this bitmap its new size.
  TDIB Old(this, true);
  const int32_t Count = std::max(1, ImageCount());
  const int32_t OldImage = ImageWidth();
  int32_t NewW, NewImage = 0;
  if (FILCount != 1 && Count > 1) {
    // Rounding one image and multiplying keeps the strip divisible. Three images of 16 at 1.3
    // become 21 each, 63 in all, while scaling the full 48 would give 62.
    NewImage = std::max(1, int32_t(std::nearbyint(OldImage * FactorX)));
    NewW = NewImage * Count;
  } else {
    NewW = std::max(1, int32_t(std::nearbyint(FWidth * FactorX)));
  }
  const int32_t NewH = std::max(1, int32_t(std::nearbyint(FHeight * FactorY)));
  const int32_t OldW = FWidth, OldH = FHeight;
  SetFormat(NewW, NewH, FBitCount);
  FPixelsPerInch = PPI;
  if (!(Flags & rsKeepFactors)) {
    // The factor is recomputed from the rounded sizes so that the source fills the target exactly:
    // 21 / 16 = 1.3125 rather than 1.3.
    FactorX = Count > 1 && NewImage ? double(NewImage) / OldImage : double(NewW) / OldW;
    FactorY = double(NewH) / OldH;
  }
  if (NewImage && Count > 1) {
    // Image by image, with exact edges, so that neighbours never bleed into each other.
    for (int32_t I = 0; I < Count; ++I)
      Old.StretchTo(this, TRect(I * OldImage, 0, (I + 1) * OldImage, OldH),
                    TRect(I * NewImage, 0, (I + 1) * NewImage, NewH), FactorX, FactorY, 0, 0, Kind | siExactEdges);
    // A negative FILCount is a width and must follow the new size; a positive one is a count and
    // stays.
    if (FILCount < 0) FILCount = -NewImage;
  } else {
    Old.StretchTo(this, TRect(0, 0, OldW, OldH), TRect(0, 0, NewW, NewH), FactorX, FactorY, 0, 0, Kind);
  }
  Changed(this);
}

// --- subsystem start and end

void InitializeDIBs() {
  RegisterGraphicClass<TDIBmp>();
  TPicture::RegisterClipboardFormat(CF_DIB, TDIBmp::StaticClass());
  TPicture::RegisterFileFormat("dib", "Device Independent Bitmap", TDIBmp::StaticClass());
  DIBCoverageCurve(0);
  ResolveRendererFactory();
}

void FinalizeDIBs() {
  TPicture::UnregisterGraphicClass(TDIBmp::StaticClass());
  FreeScratchPool();
}
