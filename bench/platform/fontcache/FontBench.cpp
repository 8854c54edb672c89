// DrawText of a ten-character caption on a 70 x 70 area: through TDIB and TQuickFont, through
// the font object alone, and done directly with FreeType (glyph images made once, then
// blended), all with their glyphs already cached.
#include <agg_pixfmt_rgba.h>
#include <agg_rendering_buffer.h>
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "graphics/DIB.h"
#include "graphics/QuickFont.h"
#include "graphics/SharedLibraries.h"
#include "platform/system/WinRegistry.h"

namespace {

// The narrow text serves TDIB and FreeType, the wide one the font object. Both must spell the same
// caption or the benchmarks would measure different work.
const char* const Caption = "Oscillator";  // ten characters
const char16_t* const WideCaption = u"Oscillator";
const char* const FontFile = "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf";
constexpr int Side = 70;
constexpr float Height = 11;

// The library is found through "Shared DLLs", as the host finds it.
void UseBuildTreeLibraries() {
  // The initialiser of a static runs once, so later calls skip the whole set-up.
  static bool Done = [] {
    namespace fs = std::filesystem;
    // The process id in the name keeps benchmarks running at the same time from sharing a
    // directory.
    fs::path Root = fs::temp_directory_path() / ("trivane-bench-fonts-" + std::to_string(getpid()));
    fs::create_directories(Root);
    // The variable is set ahead of the registry calls below, so that they can pick it up.
    setenv("TRIVANE_USER_REG", (Root / "user.reg").c_str(), 1);
    String Bin = (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin").string() + "/";
    HKEY Key = nullptr;
    RegCreateKeyEx(HKEY_CURRENT_USER, SSharedPathsKey, 0, nullptr, 0, KEY_WRITE, nullptr, &Key, nullptr);
    // The size of a REG_SZ value includes the terminating zero, hence the + 1.
    RegSetValueEx(Key, "Shared DLLs", 0, REG_SZ, reinterpret_cast<const BYTE*>(Bin.c_str()), DWORD(Bin.size() + 1));
    RegCloseKey(Key);
    ClearSharedPaths();
    return true;
  }();
  (void)Done;
}

// Built on the first call and shared by the two benchmarks that use it. The library path is set
// before the font is created, and the object is kept until the process ends.
TQuickFont& CaptionFont() {
  static TQuickFont* F = [] {
    UseBuildTreeLibraries();
    auto* Q = new TQuickFont;
    Q->SetName(FontFile);
    Q->SetHeight(Height);
    return Q;
  }();
  return *F;
}

void BM_DrawTextThroughDIB(benchmark::State& State) {
  TQuickFont& F = CaptionFont();
  TDIB D(Side, Side, 32);
  // Asking for the font object before the loop shows whether the library loaded, so a failure is
  // reported as an error and not as a timing.
  if (!F.FontObject()) {
    State.SkipWithError("the font-cache library did not load");
    return;
  }
  for (auto _ : State) {
    // A fresh box in every pass gives each call the same 70 x 70 area, whatever the call before
    // did to its own.
    TRectD Box{0, 0, Side, Side};
    D.DrawText(&F, Caption, Box, tfCenter | tfVCenter | tfSingleLine, 0xFFFFFFFF, 256);
    benchmark::DoNotOptimize(D.Memory());
  }
}
BENCHMARK(BM_DrawTextThroughDIB);

void BM_DrawTextFontObject(benchmark::State& State) {
  TCachedFont* Font = CaptionFont().FontObject();
  if (!Font) {
    State.SkipWithError("the font-cache library did not load");
    return;
  }
  std::vector<uint32_t> Pixels(Side * Side);
  for (auto _ : State) {
    // The braces zero the fields not assigned below, and a new request per pass keeps anything
    // Text may write into it from reaching the next one.
    TTextRequest R{};
    R.Pixels = reinterpret_cast<uint8_t*>(Pixels.data());
    R.Stride = Side * 4;
    R.Width = R.Height = Side;
    R.Right = R.Bottom = Side;
    R.Text = WideCaption;
    R.Color = 0xFFFFFFFF;
    R.Alpha = 256;
    R.Flags = tfCenter | tfVCenter | tfSingleLine;
    R.YSpacing = 1;
    R.MaxXSpacing = 8;
    Font->Text(&R);
    benchmark::DoNotOptimize(Pixels.data());
  }
}
BENCHMARK(BM_DrawTextFontObject);

// The same caption straight from FreeType and AGG: glyph bitmaps rendered once, then per frame
// the line measured and centred and each bitmap row blended by AGG's pixel format.
void BM_DrawTextDirectFreeType(benchmark::State& State) {
  FT_Library Lib;
  FT_Face Face;
  // The || opens the face only once the library is initialised.
  if (FT_Init_FreeType(&Lib) || FT_New_Face(Lib, FontFile, 0, &Face)) {
    State.SkipWithError("FreeType cannot open the font");
    return;
  }
  // FreeType takes sizes in 1/64 point: 11 * 64 = 704. At 72 dots per inch a point is one pixel,
  // so this is 11 pixels; the width of 0 means the same as the height.
  FT_Set_Char_Size(Face, 0, FT_F26Dot6(Height * 64), 72, 72);
  struct TGlyph {
    int Left, Top, Width, Rows;
    double Advance;
    std::vector<uint8_t> Mask;
  };
  std::vector<TGlyph> Glyphs;
  for (const char* P = Caption; *P; ++P) {
    // Every load overwrites the face's single glyph slot, so the metrics and the mask are copied
    // out before the next character.
    FT_Load_Char(Face, FT_ULong(*P), FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT);
    FT_GlyphSlot S = Face->glyph;
    // bitmap_top counts upwards from the baseline while rows count downwards, hence the minus: a
    // top of 8 places the first row at Baseline - 8. linearHoriAdvance is in 16.16 fixed point.
    TGlyph G{S->bitmap_left, -S->bitmap_top, int(S->bitmap.width), int(S->bitmap.rows),
             S->linearHoriAdvance / 65536.0, {}};
    // Rows in the slot are pitch bytes apart and may carry padding. Copying just width bytes of
    // each packs the mask, and the blend below relies on that when it indexes by Y * Width.
    for (unsigned Y = 0; Y < S->bitmap.rows; ++Y)
      G.Mask.insert(G.Mask.end(), S->bitmap.buffer + Y * S->bitmap.pitch,
                    S->bitmap.buffer + Y * S->bitmap.pitch + S->bitmap.width);
    Glyphs.push_back(std::move(G));
  }
  double LineHeight = Face->size->metrics.height / 64.0, Ascent = Face->size->metrics.ascender / 64.0;
  std::vector<uint32_t> Pixels(Side * Side);
  agg::rendering_buffer Buffer(reinterpret_cast<uint8_t*>(Pixels.data()), Side, Side, Side * 4);
  agg::pixfmt_bgra32 Format(Buffer);
  const agg::rgba8 White(255, 255, 255, 255);
  for (auto _ : State) {
    double Width = 0;
    for (const TGlyph& G : Glyphs) Width += G.Advance;
    double X = (Side - Width) / 2;
    // Centres the line, then goes down to its baseline: a line height of 16 and an ascent of 12
    // give (70 - 16) / 2 + 12 = 39.
    int Baseline = int(std::lrint((Side - LineHeight) / 2 + Ascent));
    for (const TGlyph& G : Glyphs) {
      int PX = int(std::floor(X)) + G.Left, PY = Baseline + G.Top;
      // Clips the glyph's columns to the bitmap. With a width of 8, PX = -2 leaves columns 2 to 7
      // and PX = 66 leaves 0 to 3.
      int From = std::max(0, -PX), To = std::min(G.Width, Side - PX);
      for (int Y = 0; Y < G.Rows; ++Y) {
        int DY = PY + Y;
        // The From >= To test also covers glyphs without pixels; otherwise To - From could turn
        // into a huge unsigned length.
        if (DY < 0 || DY >= Side || From >= To) continue;
        Format.blend_solid_hspan(PX + From, DY, unsigned(To - From), White, &G.Mask[size_t(Y) * G.Width + From]);
      }
      // X keeps its fraction and is floored only for placing a glyph, so rounding errors do not
      // add up along the line.
      X += G.Advance;
    }
    benchmark::DoNotOptimize(Pixels.data());
  }
  // The face goes first, because closing the library would release its faces as well.
  FT_Done_Face(Face);
  FT_Done_FreeType(Lib);
}
BENCHMARK(BM_DrawTextDirectFreeType);

}  // namespace
