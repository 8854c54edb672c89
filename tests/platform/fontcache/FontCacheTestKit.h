// Helpers for the font-cache tests: fonts by name, a pixel area, requests and probes.
#pragma once

#include <string>
#include <vector>

#include "platform/fontcache/FontCacheApi.h"

std::string BinFolder();     // where the libraries of the build tree are
std::string OpenSansPath();   // Debian's Open Sans regular
std::string GlyphFontPath();  // the icon font compiled into the build tree

TFontAcquireParams Params(float Height, uint32_t Options = 0);

// A 32-bit pixel area, cleared to transparent black.
struct TCanvas {
  int Width, Height;
  std::vector<uint32_t> Pixels;
  TCanvas(int W, int H) : Width(W), Height(H), Pixels(size_t(W) * H, 0) {}
  uint32_t At(int X, int Y) const { return Pixels[size_t(Y) * Width + X]; }
  // The box of pixels whose alpha byte is not 0; Left > Right when nothing was drawn.
  struct TInk {
    int Left, Top, Right, Bottom;  // right and bottom exclusive
  };
  TInk Ink() const;
  long long Sum() const;  // total of the alpha bytes
};

TTextRequest DrawRequest(TCanvas& Canvas, const std::u16string& Text, double L, double T,
                         double R, double B, uint32_t Flags);
TTextRequest MeasureRequest(const std::u16string& Text, uint32_t Flags);
