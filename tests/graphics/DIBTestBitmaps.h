// Bitmaps the bitmap tests start from.
#pragma once

#include <memory>

#include "graphics/DIB.h"

// A w x h bitmap with every pixel set to Color.
inline std::unique_ptr<TDIB> Filled(int W, int H, int Bits, uint32_t Color) {
  auto D = std::make_unique<TDIB>(W, H, Bits, true);
  D->FillRectAlpha(TRect(0, 0, W, H), Color, 256);
  return D;
}
