/*
 * Supplies the font cache tests with file paths, default font parameters, ways to measure a
 * canvas, and ready-made text requests. A draw request points straight into the canvas's pixels,
 * so the canvas must outlive it and must not be resized meanwhile; a measure request carries no
 * pixels.
 */
#include "tests/platform/fontcache/FontCacheTestKit.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>

std::string OpenSansPath() { return "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf"; }

std::string BinFolder() {
  if (const char* Bin = std::getenv("TRIVANE_BIN")) return Bin;
  // Test programs live in <build>/tests, the libraries in <build>/bin.
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin").string();
}

std::string GlyphFontPath() { return BinFolder() + "/../share/trivane/fonts/QvGlyphsEx.qvfont"; }

TFontAcquireParams Params(float Height, uint32_t Options) {
  TFontAcquireParams P{};
  P.Height = Height;
  P.Aspect = 1;
  P.Sharpness = 1;
  P.Filter = 1;
  P.Hinting = 1;
  P.Options = Options;
  return P;
}

TCanvas::TInk TCanvas::Ink() const {
  // The box starts inside out, so the first inked pixel sets all four edges. Right and Bottom are
  // exclusive: a lone pixel at (3, 5) gives 3, 5, 4, 6. A blank canvas keeps Right and Bottom at
  // -1.
  TInk I{Width, Height, -1, -1};
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X)
      if (At(X, Y) >> 24) {
        I.Left = std::min(I.Left, X);
        I.Top = std::min(I.Top, Y);
        I.Right = std::max(I.Right, X + 1);
        I.Bottom = std::max(I.Bottom, Y + 1);
      }
  return I;
}

long long TCanvas::Sum() const {
  long long S = 0;
  // Adds up alpha only, so a change in ink strength shows even when the box stays the same.
  for (uint32_t P : Pixels) S += P >> 24;
  return S;
}

namespace {
// Requests keep pointers to their text; the tests' texts live in this pool.
const char16_t* Keep(const std::u16string& Text) {
  // A vector would move its strings when it grows, and pointers to short texts held inside them
  // would dangle.
  static std::deque<std::u16string> Pool;  // elements never move
  Pool.push_back(Text);
  return Pool.back().c_str();
}
}  // namespace

TTextRequest DrawRequest(TCanvas& Canvas, const std::u16string& Text, double L, double T,
                         double R, double B, uint32_t Flags) {
  TTextRequest Q{};
  Q.Pixels = reinterpret_cast<uint8_t*>(Canvas.Pixels.data());
  Q.Stride = Canvas.Width * 4;
  Q.Width = Canvas.Width;
  Q.Height = Canvas.Height;
  Q.Left = L;
  Q.Top = T;
  Q.Right = R;
  Q.Bottom = B;
  Q.Text = Keep(Text);
  Q.Color = 0xFFFFFFFF;
  Q.Alpha = 256;
  Q.Flags = Flags;
  Q.YSpacing = 1;
  Q.MaxXSpacing = 8;
  return Q;
}

TTextRequest MeasureRequest(const std::u16string& Text, uint32_t Flags) {
  TTextRequest Q{};
  Q.Right = 1048576;
  Q.Bottom = 1048576;
  Q.Text = Keep(Text);
  Q.Alpha = 256;
  // The 1 is merged in with OR, so Flags should leave the bits from tfMeasureShift clear.
  Q.Flags = Flags | (1u << tfMeasureShift) | tfMeasured;
  Q.YSpacing = 1;
  Q.MaxXSpacing = 8;
  return Q;
}
