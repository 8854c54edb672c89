// A bitmap that is a strip of equally wide images, with a draw mode for drawing onto other
// bitmaps and resampling when the resolution changes.
#pragma once

#include "graphics/DIB.h"

enum TDIBmpDrawMode { dmNormal, dmTransparent, dmBlend, dmAlphaBlend };
VCL_ENUM_INFO(TDIBmpDrawMode, "dmNormal", "dmTransparent", "dmBlend", "dmAlphaBlend")

// Rescale flags.
enum : int32_t {
  rsNearest = 1,      // nearest neighbour (bitmaps under 8 bits become 24 bits first)
  rsNoSuper = 2,      // Lanczos even when shrinking
  rsKeepFactors = 4   // do not recompute the factors from the rounded sizes
};

class TDIBmp : public TDIB {
  VCL_CLASS(TDIBmp, TDIB)
public:
  TDIBmp() = default;
  TDIBmp(int32_t Width, int32_t Height, int32_t BitCount, bool MemoryOnly = true)
      : TDIB(Width, Height, BitCount, MemoryOnly) {}
  void Assign(TPersistent* Source) override;

  // Positive: the number of images; negative: minus the width of one image in pixels.
  int32_t ILCount() const { return FILCount; }
  void SetILCount(int32_t Value);
  TDIBmpDrawMode DrawMode() const { return FDrawMode; }
  void SetDrawMode(TDIBmpDrawMode Value) { FDrawMode = Value; }
  int32_t ImageWidth() const;
  int32_t ImageCount() const;
  TRect ImageRect(int32_t Index) const;

  // dmAlphaBlend on 32 bits composites premultiplied; every other mode copies.
  void DrawOn(TDIB* Dest, int32_t X, int32_t Y, const TRect& SourceRect);
  // Values below 96 become 96; the bitmap is resampled by new / old.
  void SetPPI(int32_t PPI, int32_t Flags = 0);
  // Resamples the whole bitmap (image by image for a strip); rs* flags plus the border choice
  // (siBorderConst, siBorderRepeat).
  void Rescale(double FactorX, double FactorY, int32_t Flags = 0);

private:
  int32_t FILCount = 1;
  TDIBmpDrawMode FDrawMode = dmNormal;
};
